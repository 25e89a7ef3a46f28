#include "filters/cleanup/test_tickets.h"

#include "printticket/private_namespaces.h"

namespace xps::cleanuptest {
namespace {

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }  // ASCII

}  // namespace

std::string TicketXml(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/"
           "printschemaframework\" xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/"
           "printschemakeywords\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:zrdm=\"" +
           Narrow(DevmodeNamespaceUri()) + "\" xmlns:zr=\"" + Narrow(VelmoraNamespaceUri()) +
           "\" version=\"1\">" + body + "</psf:PrintTicket>";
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
