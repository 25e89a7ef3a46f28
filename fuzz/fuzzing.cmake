# The fuzz build (XPS_BUILD_FUZZERS=ON, clang only): the whole tree is compiled
# with libFuzzer's coverage hooks and AddressSanitizer/UBSan, so that the
# libraries a fuzz target links report their faults and guide the fuzzer.
# Only the fuzz targets (`xps_fuzzers`) are meant to be built in such a tree:
# the filter libraries link with --no-undefined, which clang's static
# sanitizer runtimes cannot satisfy in a shared library.
if(NOT XPS_BUILD_FUZZERS)
    return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "XPS_BUILD_FUZZERS needs clang (CXX=clang++); the fuzz targets are left out")
    return()
endif()
if(XPS_SANITIZE)
    message(FATAL_ERROR "XPS_BUILD_FUZZERS brings its own sanitizers; leave XPS_SANITIZE empty")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
set(XPS_FUZZERS_ENABLED ON)
