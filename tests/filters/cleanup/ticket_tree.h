// Reading tickets back in the clean-up tests, independently of the filter's
// own code: a description of the parsed tree for comparisons, the private
// elements left in it and the job names it carries.
#pragma once

#include <string>
#include <vector>

namespace xps::cleanuptest {

// One line per node, indented by depth: elements with their qualified name,
// namespace and attributes (namespace declarations included, sorted by name),
// text and comments. White space between elements is left out. Throws
// std::runtime_error when the markup does not parse.
std::string DescribeTicket(const std::string& xml);

// The "name" of every Feature, ParameterInit and Property of the framework
// namespace whose name's prefix is bound, where the element stands, to the
// driver's Devmode namespace.
std::vector<std::string> PrivateElementNames(const std::string& xml);

// The texts of the Values of every framework Property whose name is the
// keywords namespace's "JobName", in document order (UTF-8).
std::vector<std::string> JobNames(const std::string& xml);

}  // namespace xps::cleanuptest
