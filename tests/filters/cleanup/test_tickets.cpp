#include "filters/cleanup/test_tickets.h"

#include "filters/common/test_parts.h"
#include "printticket/private_namespaces.h"

namespace xps::cleanuptest {

std::string TicketXml(const std::string& body) {
    return filtertest::TicketXml(body, "xmlns:zr=\"" + filtertest::Narrow(VelmoraNamespaceUri()) + "\"");
}

std::string PrivateFeature(const std::string& name, const std::string& option) {
    return "<psf:Feature name=\"zrdm:" + name + "\"><psf:Option name=\"zrdm:" + option + "\"/></psf:Feature>";
}

std::string PublicFeature(const std::string& name, const std::string& option) {
    return "<psf:Feature name=\"psk:" + name + "\"><psf:Option name=\"psk:" + option + "\"/></psf:Feature>";
}

std::string JobNameProperty(const std::string& name) {
    return "<psf:Property name=\"psk:JobName\"><psf:Value xsi:type=\"xsd:string\">" + name +
           "</psf:Value></psf:Property>";
}

}  // namespace xps::cleanuptest
