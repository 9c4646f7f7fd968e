# Windows resources of the programs.
#
# The three icons, MAINICON, MAINICON2 and MAINICON3, in that order, so that icon index 0, 1 and 2
# of the .exe (ExtractAssociatedIconA, a "DefaultIcon" value "path,N") name them. They are made at
# build time from the SVGs of the desktop program: rsvg-convert renders each size, ImageMagick
# packs the sizes into one .ico, windres compiles the resource script.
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

# platterkin_windows_program_resources(<target>): the three icons and the UTF-8 manifest.
function(platterkin_windows_program_resources target)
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
  file(CONFIGURE OUTPUT ${rc} CONTENT "MAINICON ICON \"${outdir}/mainicon.ico\"
MAINICON2 ICON \"${outdir}/mainicon2.ico\"
MAINICON3 ICON \"${outdir}/mainicon3.ico\"
")
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${icons}")
  target_sources(${target} PRIVATE ${rc})
  platterkin_windows_manifest(${target})
endfunction()
