# One place for the warning flags every target of ours uses.
add_library(morvik_warnings INTERFACE)
target_compile_options(morvik_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(MORVIK_WERROR)
  target_compile_options(morvik_warnings INTERFACE -Werror)
endif()
