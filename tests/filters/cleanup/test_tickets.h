// PrintTicket markup for the clean-up tests.
#pragma once

#include <string>

namespace xps::cleanuptest {

// PrintTicket markup declaring psf, psk, xsi, xsd, the Devmode namespace as
// "zrdm" and the product namespace as "zr", with body inside the root.
std::string TicketXml(const std::string& body);
// <psf:Feature name="zrdm:NAME"> with <psf:Option name="zrdm:OPTION">.
std::string PrivateFeature(const std::string& name, const std::string& option);
// A public feature, so that a ticket has content that must stay.
std::string PublicFeature(const std::string& name, const std::string& option);
// The psk:JobName property with a string value.
std::string JobNameProperty(const std::string& name);

}  // namespace xps::cleanuptest
