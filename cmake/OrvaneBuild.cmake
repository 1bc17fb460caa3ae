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

# orvane_add_program_data(FILE <absolute path> NAME <name in the program folder>)
# Registers a data file that orvane carries as a resource and installs into
# "\Program Files\Orvane\" when it is missing there (NAME may hold "/" for a
# sub-folder, e.g. "Sound/0.wav"). A generated FILE must be produced by a
# custom command of this build.
function(orvane_add_program_data)
  cmake_parse_arguments(D "" "FILE;NAME" "" ${ARGN})
  if(NOT D_FILE OR NOT D_NAME)
    message(FATAL_ERROR "orvane_add_program_data needs FILE and NAME")
  endif()
  set_property(GLOBAL APPEND PROPERTY ORVANE_PROGRAM_DATA "${D_FILE}|${D_NAME}")
endfunction()

# Embeds every registered data file into the target under ":/program-data/".
function(orvane_embed_program_data target)
  get_property(entries GLOBAL PROPERTY ORVANE_PROGRAM_DATA)
  set(files)
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 file)
    list(GET parts 1 name)
    set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
    list(APPEND files "${file}")
  endforeach()
  if(files)
    qt_add_resources(${target} "program_data" PREFIX "/program-data" FILES ${files})
  endif()
endfunction()
