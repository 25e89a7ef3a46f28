#include "filters/common/pipeline_config.h"

#include <fstream>
#include <stdexcept>

namespace xps::filtertest {

std::string WritePipelineConfig(const std::string& path, const std::vector<PipelineStage>& stages) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Filters>";
    for (const PipelineStage& stage : stages) {
        xml += std::string("<Filter dll=\"") + XPS_BINARY_DIR + "/lib/" + stage.library + "\" clsid=\"" +
               stage.clsid + "\" name=\"" + stage.name +
               "\"><Input guid=\"{B8CF8530-5562-47C4-AB67-B1F69ECF961E}\"/>"
               "<Output guid=\"{4368D8A2-4181-4A9F-B295-3D9A38BB9BA0}\"/></Filter>";
    }
    xml += "</Filters>";
    std::ofstream file(path, std::ios::binary);
    file << xml;
    if (!file.flush()) throw std::runtime_error("cannot write " + path);
    return path;
}

std::string XpspipePath() { return std::string(XPS_BINARY_DIR) + "/bin/xpspipe"; }

}  // namespace xps::filtertest
