// The whole of Boost.JSON, compiled once for builds that have no Boost.JSON library to link.
#include <boost/json/src.hpp>
