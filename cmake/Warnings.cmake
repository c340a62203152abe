# One place for the warning flags every target of ours uses.
add_library(morvik_warnings INTERFACE)
target_compile_options(morvik_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
# GCC 12 at -O2 and above flags "text" + std::string as overlapping memcpy
# (GCC bug 105329); the warning is false there and nowhere useful to us.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(morvik_warnings INTERFACE -Wno-restrict)
endif()
# Clang's -Wconversion also takes in -Wsign-conversion, which flags every int
# row index into a table; GCC's does not, and the rows are 1-based ints on purpose.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(morvik_warnings INTERFACE -Wno-sign-conversion)
endif()
if(MORVIK_WERROR)
  target_compile_options(morvik_warnings INTERFACE -Werror)
endif()
