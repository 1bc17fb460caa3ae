# Shared compile settings for every Orvane target.
add_library(orvane_options INTERFACE)
target_compile_options(orvane_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# A program loads only the shared libraries it uses (orvanectl does without
# libcrypto, which only the writing of the settings needs).
target_link_options(orvane_options INTERFACE -Wl,--as-needed)
# LLVM's linker links the test programs several times faster than GNU ld.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ORVANE_HAVE_LLD)
if(ORVANE_HAVE_LLD)
  target_link_options(orvane_options INTERFACE -fuse-ld=lld)
endif()
if(ORVANE_SANITIZE)
  target_compile_options(orvane_options INTERFACE -fsanitize=${ORVANE_SANITIZE} -fno-omit-frame-pointer)
  target_link_options(orvane_options INTERFACE -fsanitize=${ORVANE_SANITIZE})
endif()

# The layers are enforced by the include path. Headers are included by their
# path from the top folder ("callerid/contact.h"), but no target gets the top
# folder: each source folder gets an include root of its own in the build
# tree that holds one link, "<folder>" -> the folder, and a target gets only
# the roots of its own folder and of the targets it links. A header of a
# folder the target does not link is not found, so an include that reaches
# up a layer fails to compile.

# Sets <out> to the include root of the current source folder (or of FOLDER,
# a path from the top folder), making it on first use.
function(orvane_include_root out)
  cmake_parse_arguments(R "" "FOLDER" "" ${ARGN})
  if(R_FOLDER)
    set(folder "${R_FOLDER}")
  else()
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  string(REPLACE "/" "." key "${folder}")
  set(root "${PROJECT_BINARY_DIR}/include-roots/${key}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# orvane_add_library(name SOURCES...) : a static library with the shared
# options; it and every target that links it see its folder.
function(orvane_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC orvane_options)
  orvane_include_root(root)
  target_include_directories(${name} PUBLIC "${root}")
endfunction()

# orvane_add_program(name SOURCES...) : an executable with the shared
# options that sees its own folder.
function(orvane_add_program name)
  add_executable(${name} ${ARGN})
  if(ORVANE_SANITIZE)
    target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/sanitizer_suppressions.cpp")
  endif()
  target_link_libraries(${name} PRIVATE orvane_options)
  orvane_include_root(root)
  target_include_directories(${name} PRIVATE "${root}")
endfunction()

# orvane_add_program_data(FILE <absolute path> NAME <name in the program folder>
#                         [TARGET <target that makes FILE>])
# Registers a data file that orvane (and orvanectl) carries and installs
# into "\Program Files\Orvane\" when it is missing there (NAME may hold "/"
# for a sub-folder, e.g. "Sound/0.wav"). A generated FILE names the custom
# target that makes it.
function(orvane_add_program_data)
  cmake_parse_arguments(D "" "FILE;NAME;TARGET" "" ${ARGN})
  if(NOT D_FILE OR NOT D_NAME)
    message(FATAL_ERROR "orvane_add_program_data needs FILE and NAME")
  endif()
  set_property(GLOBAL APPEND PROPERTY ORVANE_PROGRAM_DATA "${D_FILE}|${D_NAME}")
  if(D_TARGET)
    set_property(GLOBAL APPEND PROPERTY ORVANE_PROGRAM_DATA_TARGETS ${D_TARGET})
  endif()
endfunction()

# Appends to asm_var the assembler lines that read the file in between the
# symbols <symbol> and <symbol>_end, and to symbols_var their declarations.
macro(orvane_incbin_lines symbol file asm_var symbols_var)
  string(APPEND ${asm_var}
         "    \".balign 16\\n\"\n"
         "    \"${symbol}:\\n\"\n"
         "    \".incbin \\\"${file}\\\"\\n\"\n"
         "    \"${symbol}_end:\\n\"\n")
  string(APPEND ${symbols_var}
         "extern const uint8_t ${symbol}[];\nextern const uint8_t ${symbol}_end[];\n")
endmacro()

# Embeds every registered data file into the executable target, read in by
# the assembler (".incbin"), so that a program carries its data without a
# resource system; EmbeddedProgramData() (app/embedded_program_data.h)
# lists them in that program.
function(orvane_embed_program_data target)
  get_property(entries GLOBAL PROPERTY ORVANE_PROGRAM_DATA)
  get_property(makers GLOBAL PROPERTY ORVANE_PROGRAM_DATA_TARGETS)
  set(ORVANE_DATA_ASM "")
  set(ORVANE_DATA_SYMBOLS "")
  set(ORVANE_DATA_ROWS "")
  set(files)
  set(index 0)
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 file)
    list(GET parts 1 name)
    set(symbol "orvane_program_data_${index}")
    orvane_incbin_lines(${symbol} "${file}" ORVANE_DATA_ASM ORVANE_DATA_SYMBOLS)
    string(APPEND ORVANE_DATA_ROWS
           "      {\"${name}\", ${symbol}, static_cast<size_t>(${symbol}_end - ${symbol})},\n")
    list(APPEND files "${file}")
    math(EXPR index "${index} + 1")
  endforeach()
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_program_data.cpp")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/embedded_program_data.cpp.in" "${source}" @ONLY)
  target_sources(${target} PRIVATE "${source}")
  # The assembler reads the files: rebuild when one changes. Compiled on its
  # own, not in a batch, where the dependency would be lost.
  # Source properties belong to a directory: the target's, not this one.
  set_source_files_properties("${source}" TARGET_DIRECTORY ${target}
                              PROPERTIES OBJECT_DEPENDS "${files}" SKIP_UNITY_BUILD_INCLUSION ON)
  if(makers)
    add_dependencies(${target} ${makers})
  endif()
endfunction()

# orvane_embed_resources(target RESOURCE <type> <id> <file> <maker target> ...)
# Embeds files into the executable target as its resources, each byte for
# byte under a type and a number (the update program as "EXE" 219), read in
# by the assembler; FindEmbeddedResource() (resources/embedded_resources.h)
# finds them in that program.
function(orvane_embed_resources target)
  set(ORVANE_RESOURCE_ASM "")
  set(ORVANE_RESOURCE_SYMBOLS "")
  set(ORVANE_RESOURCE_ROWS "")
  set(files)
  set(index 0)
  set(args ${ARGN})
  list(LENGTH args count)
  while(count GREATER 0)
    list(POP_FRONT args keyword type id file maker)
    if(NOT keyword STREQUAL "RESOURCE" OR NOT maker)
      message(FATAL_ERROR "orvane_embed_resources: RESOURCE <type> <id> <file> <maker target>")
    endif()
    set(symbol "orvane_resource_${index}")
    orvane_incbin_lines(${symbol} "${file}" ORVANE_RESOURCE_ASM ORVANE_RESOURCE_SYMBOLS)
    string(APPEND ORVANE_RESOURCE_ROWS
           "      {u\"${type}\", ${id}, ${symbol}, static_cast<size_t>(${symbol}_end - ${symbol})},\n")
    list(APPEND files "${file}")
    add_dependencies(${target} ${maker})
    math(EXPR index "${index} + 1")
    list(LENGTH args count)
  endwhile()
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/embedded_resources.cpp.in" "${source}" @ONLY)
  target_sources(${target} PRIVATE "${source}")
  # As for the data files above.
  set_source_files_properties("${source}" TARGET_DIRECTORY ${target}
                              PROPERTIES OBJECT_DEPENDS "${files}" SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# orvane_gcc12_restrict_false_positive(SOURCES...) : GCC 12 warns falsely
# (-Wrestrict) inside libstdc++ when it inlines "text" + std::string&& in an
# optimised build (GCC bug 105329, fixed in GCC 13). Silenced for the files
# named, on GCC 12 only.
function(orvane_gcc12_restrict_false_positive)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -Wno-restrict)
  endif()
endfunction()
