#pragma once

#include <string>
#include <string_view>

// The source a controller connection counts as, for its pending place and its share of the log: an
// IPv4 address whole (also when written as IPv4 mapped into IPv6), an IPv6 address by its /64 prefix
// (one host of a network can take any address of its prefix); anything else as written.
std::string controllerSourceOf(std::string_view peer);
