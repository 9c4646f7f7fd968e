# The desktop program's pictures, drawn as SVG in src/ui/icons and rendered at build time to the
# PNGs the window shows, each at its own size and at twice that for high-density screens. The
# window then needs no SVG renderer at run time (no QtSvg: the Windows build's Qt has none, and
# the Linux window starts without loading it). The SVGs themselves are compiled in too, as bytes:
# the options write them out as the desktop's own icons.
#
#   platterkin_icon_resources(<target>)
# adds the resource file "icons" (Q_INIT_RESOURCE(icons)) to the target:
#   :/icons/listing/NN.png, NN@2x.png     the listing's 16 x 16 pictures
#   :/icons/app/mainiconN-SIZE.png         the program icons at the sizes windows show them
#   :/icons/app/logo.png, logo@2x.png      the About box's 130 x 32 logo (darklogo: for a dark window)
#   :/icons/app/NAME.svg                   the sources, for the desktop's icons

set(PLATTERKIN_APP_ICON_SIZES 16 24 32 48 64 128)

function(platterkin_icon_resources target)
  find_program(PLATTERKIN_RSVG_CONVERT rsvg-convert REQUIRED)
  set(src ${PROJECT_SOURCE_DIR}/src/ui/icons)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/icons)
  set(entries "")

  # render(<svg> <png> <width> <height>)
  macro(render svg png width height)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/listing ${out}/app
      COMMAND ${PLATTERKIN_RSVG_CONVERT} -w ${width} -h ${height} -f png -o ${png} ${svg}
      DEPENDS ${svg}
      VERBATIM)
    file(RELATIVE_PATH alias ${out} ${png})
    string(APPEND entries "    <file alias=\"${alias}\">${png}</file>\n")
  endmacro()

  file(GLOB listing RELATIVE ${src}/listing CONFIGURE_DEPENDS ${src}/listing/*.svg)
  list(SORT listing)
  foreach(file ${listing})
    get_filename_component(name ${file} NAME_WE)
    render(${src}/listing/${file} ${out}/listing/${name}.png 16 16)
    render(${src}/listing/${file} ${out}/listing/${name}@2x.png 32 32)
  endforeach()
  foreach(name mainicon mainicon2 mainicon3)
    foreach(size ${PLATTERKIN_APP_ICON_SIZES})
      render(${src}/app/${name}.svg ${out}/app/${name}-${size}.png ${size} ${size})
    endforeach()
  endforeach()
  render(${src}/app/logo.svg ${out}/app/logo.png 130 32)
  render(${src}/app/logo.svg ${out}/app/logo@2x.png 260 64)
  # The same with the name in light strokes, for a dark window.
  render(${src}/app/darklogo.svg ${out}/app/darklogo.png 130 32)
  render(${src}/app/darklogo.svg ${out}/app/darklogo@2x.png 260 64)
  foreach(name logo mainicon mainicon2 mainicon3)
    string(APPEND entries "    <file alias=\"app/${name}.svg\">${src}/app/${name}.svg</file>\n")
  endforeach()

  set(qrc ${out}/icons.qrc)
  file(CONFIGURE OUTPUT ${qrc} CONTENT "<!DOCTYPE RCC>
<RCC version=\"1.0\">
<qresource prefix=\"/icons\">
${entries}</qresource>
</RCC>
" @ONLY)
  # rcc's rule depends on every file the resource file names, so the PNGs are made before it.
  qt_add_resources(sources ${qrc})
  target_sources(${target} PRIVATE ${sources})
endfunction()
