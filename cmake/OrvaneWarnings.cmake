# Shared compile settings for every Orvane target.
add_library(orvane_options INTERFACE)
target_compile_options(orvane_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
target_include_directories(orvane_options INTERFACE ${PROJECT_SOURCE_DIR})
if(ORVANE_SANITIZE)
  target_compile_options(orvane_options INTERFACE -fsanitize=${ORVANE_SANITIZE} -fno-omit-frame-pointer)
  target_link_options(orvane_options INTERFACE -fsanitize=${ORVANE_SANITIZE})
endif()

# orvane_add_library(name SOURCES...) : a static library with the shared options.
function(orvane_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC orvane_options)
endfunction()
