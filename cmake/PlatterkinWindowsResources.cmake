# Windows resources of the programs.
#
# The three icons, MAINICON, MAINICON2 and MAINICON3, in that order, so that icon index 0, 1 and 2
# of the .exe (ExtractAssociatedIconA, a "DefaultIcon" value "path,N") name them. They are made at
# build time from the SVGs of the desktop program: rsvg-convert renders each size, ImageMagick
# packs the sizes into one .ico, windres compiles the resource script.
#
# The version information Explorer's Properties and "Apps & features" show.
#
# The manifest cmake/windows/utf8.manifest, which makes the system's "A" functions take UTF-8:
# the core keeps paths as UTF-8 std::strings on every system.

enable_language(RC)

set(PLATTERKIN_ICON_SIZES 16 24 32 48 64 256)
set(PLATTERKIN_UTF8_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/windows/utf8.manifest)

# platterkin_windows_manifest(<target>): the UTF-8 manifest alone, for tools and tests.
function(platterkin_windows_manifest target)
  if(MSVC)
    # The Microsoft linker makes a manifest of its own and merges listed ones into it.
    target_sources(${target} PRIVATE ${PLATTERKIN_UTF8_MANIFEST})
    return()
  endif()
  set(rc ${CMAKE_BINARY_DIR}/windows/utf8.rc)
  file(CONFIGURE OUTPUT ${rc} CONTENT "1 24 \"${PLATTERKIN_UTF8_MANIFEST}\"\n")
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${PLATTERKIN_UTF8_MANIFEST})
  target_sources(${target} PRIVATE ${rc})
endfunction()

# platterkin_windows_program_resources(<target> [DESCRIPTION text]): the three icons, the version
# information and the UTF-8 manifest.
function(platterkin_windows_program_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION" "")
  if(NOT arg_DESCRIPTION)
    set(arg_DESCRIPTION "SAM Coupé Platterkin")
  endif()
  find_program(PLATTERKIN_RSVG_CONVERT rsvg-convert REQUIRED)
  # ImageMagick 7 is "magick"; on Windows itself a bare "convert" is the system's disk converter.
  find_program(PLATTERKIN_IMAGEMAGICK NAMES magick convert REQUIRED)
  set(svgdir ${PROJECT_SOURCE_DIR}/src/ui/icons/app)
  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
  set(icons)
  foreach(name mainicon mainicon2 mainicon3)
    set(pngs)
    set(render)
    foreach(size ${PLATTERKIN_ICON_SIZES})
      list(APPEND pngs ${outdir}/${name}-${size}.png)
      list(APPEND render COMMAND ${PLATTERKIN_RSVG_CONVERT} -w ${size} -h ${size} -f png
           -o ${outdir}/${name}-${size}.png ${svgdir}/${name}.svg)
    endforeach()
    add_custom_command(OUTPUT ${outdir}/${name}.ico
      COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
      ${render}
      COMMAND ${PLATTERKIN_IMAGEMAGICK} ${pngs} ${outdir}/${name}.ico
      DEPENDS ${svgdir}/${name}.svg
      COMMENT "Making ${name}.ico from ${name}.svg"
      VERBATIM)
    list(APPEND icons ${outdir}/${name}.ico)
  endforeach()

  # Named resources sort by name, which is the order icon indexes count in.
  set(rc ${outdir}/icons.rc)
  file(CONFIGURE OUTPUT ${rc} CONTENT "#pragma code_page(65001)
MAINICON ICON \"${outdir}/mainicon.ico\"
MAINICON2 ICON \"${outdir}/mainicon2.ico\"
MAINICON3 ICON \"${outdir}/mainicon3.ico\"

1 VERSIONINFO
FILEVERSION ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0
PRODUCTVERSION ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0
FILEOS 0x40004
FILETYPE 0x1
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"040904B0\"
    BEGIN
      VALUE \"CompanyName\", \"Platterkin\"
      VALUE \"FileDescription\", \"${arg_DESCRIPTION}\"
      VALUE \"FileVersion\", \"${PROJECT_VERSION}\"
      VALUE \"InternalName\", \"${target}\"
      VALUE \"OriginalFilename\", \"${target}.exe\"
      VALUE \"ProductName\", \"Platterkin\"
      VALUE \"ProductVersion\", \"${PROJECT_VERSION}\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x409, 1200
  END
END
")
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${icons}")
  target_sources(${target} PRIVATE ${rc})
  platterkin_windows_manifest(${target})
endfunction()
