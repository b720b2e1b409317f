# Debian ships Boost and Brotli as Linux libraries only. For a Windows build:
# - Boost.JSON is compiled from Debian's own Boost headers (its documented header-only use: one source
#   file includes <boost/json/src.hpp>); only the boost folder is exposed, never the rest of /usr/include.
# - Brotli's decoder is compiled from Debian's source package, unpacked by scripts/setup-windows.sh.
set(QUAIVEX_BOOST_HEADERS "/usr/include/boost" CACHE PATH "Boost headers from libboost-json1.81-dev")
set(QUAIVEX_BROTLI_SOURCE_DIR "" CACHE PATH "Unpacked Debian source package of brotli")

if(NOT EXISTS "${QUAIVEX_BOOST_HEADERS}/json/src.hpp")
  message(FATAL_ERROR "No Boost.JSON headers in ${QUAIVEX_BOOST_HEADERS} (package libboost-json1.81-dev).")
endif()
set(BOOST_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/boost-include)
file(MAKE_DIRECTORY ${BOOST_INCLUDE_ROOT})
file(CREATE_LINK ${QUAIVEX_BOOST_HEADERS} ${BOOST_INCLUDE_ROOT}/boost SYMBOLIC)
add_library(quaivex_boost_json STATIC ${CMAKE_CURRENT_LIST_DIR}/boost_json.cpp)
target_include_directories(quaivex_boost_json SYSTEM PUBLIC ${BOOST_INCLUDE_ROOT})
target_compile_definitions(quaivex_boost_json PUBLIC BOOST_ALL_NO_LIB)
add_library(Boost::json ALIAS quaivex_boost_json)

if(NOT EXISTS "${QUAIVEX_BROTLI_SOURCE_DIR}/c/include/brotli/decode.h")
  message(FATAL_ERROR "No Brotli sources in '${QUAIVEX_BROTLI_SOURCE_DIR}': run scripts/setup-windows.sh.")
endif()
enable_language(C)
file(GLOB BROTLI_DECODER_SOURCES ${QUAIVEX_BROTLI_SOURCE_DIR}/c/common/*.c ${QUAIVEX_BROTLI_SOURCE_DIR}/c/dec/*.c)
add_library(quaivex_brotli_decoder STATIC ${BROTLI_DECODER_SOURCES})
target_include_directories(quaivex_brotli_decoder SYSTEM PUBLIC ${QUAIVEX_BROTLI_SOURCE_DIR}/c/include)
