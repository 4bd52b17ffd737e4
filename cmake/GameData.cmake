# The game's data, made from the sources in data/ at build time:
#   data/res/**           hand-written archive files, packed as they lie
#   data/pictures.txt     SVG pictures to render (svgrender)
#   data/fonts.txt        fonts to render (fontgen)
#   data/sounds/**.sfx    sound recipes, each sound to res/sounds/<folder>/<name>.wav (sfxgen)
#   data/music/**.song    scores, each to res/music/<folder>/<name>.ogg (musicgen)
#   data/splash/**        hand-written files beside the executable
# A generated file whose path starts with "splash/" goes beside the
# executable; every other one into Wobbadoo.rzq. rzqpack reads everything
# from one list, so nothing is copied and each generated file is remade only
# when its source or its manifest line changes. Adding a file or a line in
# data/ is enough: the manifests and folders are watched by CMake.
#
# With WOBBADOO_PREBUILT_DATA_DIR set to another build folder of this source
# tree, the generated files and the archive are copied from there instead:
# scripts/test makes the data once with optimised tools and gives it to the
# sanitized build, whose tests still run the tools on their own cases.
set(WOBBADOO_PREBUILT_DATA_DIR "" CACHE PATH
  "A build folder of this tree whose Wobbadoo.rzq and generated splash files are copied instead of made")
if(WOBBADOO_PREBUILT_DATA_DIR)
  set(make_data FALSE)
else()
  set(make_data TRUE)
endif()
set(data ${PROJECT_SOURCE_DIR}/data)
set(gen ${PROJECT_BINARY_DIR}/data-gen)
set(archive ${PROJECT_BINARY_DIR}/Wobbadoo.rzq)
set(packlist ${PROJECT_BINARY_DIR}/data-packlist.txt)
set(pack_lines)
set(pack_depends)
set(splash_files)
set(generated_splash)

# Where a generated file goes: beside the executable or into the archive.
function(wobbadoo_data_root path out_root)
  if(path MATCHES "^splash/")
    set(${out_root} ${PROJECT_BINARY_DIR} PARENT_SCOPE)
  else()
    set(${out_root} ${gen} PARENT_SCOPE)
  endif()
endfunction()

# Records a generated file: packed, or listed with the splash files.
macro(wobbadoo_data_output path)
  if("${path}" MATCHES "^splash/")
    list(APPEND splash_files ${PROJECT_BINARY_DIR}/${path})
    list(APPEND generated_splash ${path})
  else()
    list(APPEND pack_lines "${path}\t${gen}/${path}")
    list(APPEND pack_depends ${gen}/${path})
  endif()
endmacro()

# The words of each line of a manifest, comments and blank lines dropped;
# sets <prefix>_COUNT and <prefix>_<i> (a list of words) for each line.
function(wobbadoo_read_manifest file prefix)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines)
  set(count 0)
  foreach(line IN LISTS lines)
    # A comment starts with a "#" that begins a word: "walk#.png" and
    # "fill=#ffb347" keep theirs.
    string(REGEX REPLACE "(^|[ \t])#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    separate_arguments(words UNIX_COMMAND "${line}")
    set(${prefix}_${count} "${words}" PARENT_SCOPE)
    math(EXPR count "${count} + 1")
  endforeach()
  set(${prefix}_COUNT ${count} PARENT_SCOPE)
endfunction()

# Hand-written archive files.
file(GLOB_RECURSE res_files CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${data} ${data}/res/*)
list(SORT res_files)
foreach(file IN LISTS res_files)
  list(APPEND pack_lines "${file}\t${data}/${file}")
  list(APPEND pack_depends ${data}/${file})
endforeach()

# Hand-written splash files, copied beside the executable.
file(GLOB_RECURSE splash_sources CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${data} ${data}/splash/*)
foreach(file IN LISTS splash_sources)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${data}/${file} ${PROJECT_BINARY_DIR}/${file}
    DEPENDS ${data}/${file}
    VERBATIM)
  list(APPEND splash_files ${PROJECT_BINARY_DIR}/${file})
endforeach()

# Pictures: OUTPUT SOURCE.svg WIDTHxHEIGHT [frames=N] [quality=Q] [mask=0] [NAME=VALUE...]
wobbadoo_read_manifest(${data}/pictures.txt picture)
if(picture_COUNT GREATER 0)
  math(EXPR last "${picture_COUNT} - 1")
  foreach(i RANGE ${last})
    set(words ${picture_${i}})
    list(LENGTH words n)
    if(n LESS 3)
      message(FATAL_ERROR "data/pictures.txt: '${words}' needs OUTPUT SOURCE WIDTHxHEIGHT")
    endif()
    list(GET words 0 out)
    list(GET words 1 source)
    list(GET words 2 size)
    set(options)
    if(n GREATER 3)
      list(SUBLIST words 3 -1 options)
    endif()
    if(NOT size MATCHES "^([0-9]+)x([0-9]+)$")
      message(FATAL_ERROR "data/pictures.txt: ${out}: the size '${size}' is not WIDTHxHEIGHT")
    endif()
    set(width ${CMAKE_MATCH_1})
    set(height ${CMAKE_MATCH_2})
    if(NOT EXISTS ${data}/art/${source})
      message(FATAL_ERROR "data/pictures.txt: ${out}: no source data/art/${source}")
    endif()
    set(frames 0)
    set(with_mask TRUE)
    foreach(option IN LISTS options)
      if(option MATCHES "^frames=([0-9]+)$")
        set(frames ${CMAKE_MATCH_1})
      elseif(option STREQUAL "mask=0")
        set(with_mask FALSE)
      endif()
    endforeach()
    set(names)
    if(frames GREATER 0)
      math(EXPR last_frame "${frames} - 1")
      foreach(f RANGE ${last_frame})
        string(REPLACE "#" "${f}" name "${out}")
        list(APPEND names ${name})
      endforeach()
    else()
      set(names ${out})
    endif()
    wobbadoo_data_root(${out} root)
    set(outputs)
    foreach(name IN LISTS names)
      list(APPEND outputs ${root}/${name})
      wobbadoo_data_output(${name})
      if(with_mask AND name MATCHES "\\.jpg$")
        get_filename_component(dir ${name} DIRECTORY)
        get_filename_component(base ${name} NAME_WE)
        if(dir)
          set(mask ${dir}/_${base}.png)
        else()
          set(mask _${base}.png)
        endif()
        list(APPEND outputs ${root}/${mask})
        wobbadoo_data_output(${mask})
      endif()
    endforeach()
    get_filename_component(out_dir ${root}/${out} DIRECTORY)
    if(NOT make_data)
      continue()
    endif()
    add_custom_command(
      OUTPUT ${outputs}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND svgrender ${data}/art/${source} ${root}/${out} ${width} ${height} ${options}
      DEPENDS svgrender ${data}/art/${source}
      COMMENT "Rendering ${out}"
      VERBATIM)
  endforeach()
endif()

# Fonts: OUTPUT.xml PACKAGE FONTFILE PIXELS [outline=N] [chars=FIRST-LAST]
wobbadoo_read_manifest(${data}/fonts.txt font)
if(font_COUNT GREATER 0)
  math(EXPR last "${font_COUNT} - 1")
  foreach(i RANGE ${last})
    set(words ${font_${i}})
    list(LENGTH words n)
    if(n LESS 4)
      message(FATAL_ERROR "data/fonts.txt: '${words}' needs OUTPUT.xml PACKAGE FONTFILE PIXELS")
    endif()
    list(GET words 0 out)
    list(GET words 1 package)
    list(GET words 2 font_file)
    list(GET words 3 pixels)
    set(options)
    if(n GREATER 4)
      list(SUBLIST words 4 -1 options)
    endif()
    file(GLOB_RECURSE found /usr/share/fonts/*/${font_file})
    list(SORT found)
    if(NOT found)
      message(FATAL_ERROR "The font file ${font_file} for ${out} is missing: it comes with the Debian "
                          "package ${package}; scripts/install-deps installs it.")
    endif()
    list(GET found 0 font_path)
    string(REGEX REPLACE "\\.xml$" ".png" sheet ${out})
    wobbadoo_data_root(${out} root)
    wobbadoo_data_output(${out})
    wobbadoo_data_output(${sheet})
    if(NOT make_data)
      continue()
    endif()
    add_custom_command(
      OUTPUT ${root}/${out} ${root}/${sheet}
      COMMAND fontgen ${font_path} ${pixels} ${root} ${out} ${options}
      DEPENDS fontgen ${font_path}
      COMMENT "Rendering the font ${out}"
      VERBATIM)
  endforeach()
endif()

# Sounds: every recipe file makes a folder of WAV files.
file(GLOB_RECURSE recipes CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${data}/sounds ${data}/sounds/*.sfx)
list(SORT recipes)
foreach(recipe IN LISTS recipes)
  string(REGEX REPLACE "\\.sfx$" "" stem ${recipe})
  get_filename_component(folder ${recipe} DIRECTORY)
  set(out_dir ${gen}/sounds/${stem})
  if(make_data)
    add_custom_command(
      OUTPUT ${out_dir}.stamp
      COMMAND sfxgen ${data}/sounds/${recipe} ${out_dir}
      COMMAND ${CMAKE_COMMAND} -E touch ${out_dir}.stamp
      DEPENDS sfxgen ${data}/sounds/${recipe}
      COMMENT "Synthesizing the sounds of ${recipe}"
      VERBATIM)
  endif()
  if(folder)
    list(APPEND pack_lines "res/sounds/${folder}\t${out_dir}")
  else()
    list(APPEND pack_lines "res/sounds\t${out_dir}")
  endif()
  list(APPEND pack_depends ${out_dir}.stamp)
endforeach()

# Music: every score makes one Ogg Vorbis file.
file(GLOB_RECURSE songs CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${data}/music ${data}/music/*.song)
list(SORT songs)
foreach(song IN LISTS songs)
  string(REGEX REPLACE "\\.song$" ".ogg" name res/music/${song})
  get_filename_component(out_dir ${gen}/${name} DIRECTORY)
  if(make_data)
    add_custom_command(
      OUTPUT ${gen}/${name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND musicgen ${data}/music/${song} ${gen}/${name}
      DEPENDS musicgen ${data}/music/${song}
      COMMENT "Rendering the music ${song}"
      VERBATIM)
  endif()
  wobbadoo_data_output(${name})
endforeach()

if(NOT make_data)
  # The archive and the generated splash files as the other build made them.
  # Its own build keeps them current; scripts/test builds it first.
  set(prebuilt ${WOBBADOO_PREBUILT_DATA_DIR})
  if(NOT EXISTS ${prebuilt}/Wobbadoo.rzq)
    message(FATAL_ERROR "WOBBADOO_PREBUILT_DATA_DIR: ${prebuilt}/Wobbadoo.rzq is missing; "
                        "build the gamedata target there first")
  endif()
  foreach(file IN ITEMS Wobbadoo.rzq LISTS generated_splash)
    add_custom_command(
      OUTPUT ${PROJECT_BINARY_DIR}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy ${prebuilt}/${file} ${PROJECT_BINARY_DIR}/${file}
      DEPENDS ${prebuilt}/${file}
      COMMENT "Copying ${file} from ${prebuilt}"
      VERBATIM)
  endforeach()
  add_custom_target(gamedata ALL DEPENDS ${archive} ${splash_files})
  return()
endif()

list(SORT pack_lines)
list(JOIN pack_lines "\n" pack_text)
file(GENERATE OUTPUT ${packlist} CONTENT "${pack_text}\n")

add_custom_command(
  OUTPUT ${archive}
  COMMAND rzqpack ${archive} @${packlist}
  DEPENDS rzqpack ${packlist} ${pack_depends}
  COMMENT "Packing Wobbadoo.rzq"
  VERBATIM)
# The level checker reads the packed data as the game does; an error in it
# stops the build here.
set(levelcheck_stamp ${PROJECT_BINARY_DIR}/levelcheck.stamp)
add_custom_command(
  OUTPUT ${levelcheck_stamp}
  COMMAND levelcheck ${archive}
  COMMAND ${CMAKE_COMMAND} -E touch ${levelcheck_stamp}
  DEPENDS levelcheck ${archive}
  COMMENT "Checking the levels, themes and layouts in Wobbadoo.rzq"
  VERBATIM)
add_custom_target(gamedata ALL DEPENDS ${archive} ${splash_files} ${levelcheck_stamp})
