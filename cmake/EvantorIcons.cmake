# Pictures drawn from the SVG sources on the build host, for a Qt without
# QtSvg (the static Qt of the Windows cross build) and for Windows' own icon
# files. The SVG files stay the sources; the bitmaps are build products.

# The program that renders them: this build's render_icon where it runs on
# the build host, else one built for the host (EVANTOR_HOST_RENDER_ICON).
set(EVANTOR_HOST_RENDER_ICON "" CACHE FILEPATH
    "render_icon built for the build host, for a build whose Qt has no QtSvg or that runs elsewhere")

function(evantor_icon_renderer out)
  if(EVANTOR_HOST_RENDER_ICON)
    set(${out} ${EVANTOR_HOST_RENDER_ICON} PARENT_SCOPE)
    set(${out}_depends ${EVANTOR_HOST_RENDER_ICON} PARENT_SCOPE)
  elseif(TARGET render_icon AND NOT CMAKE_CROSSCOMPILING)
    set(${out} $<TARGET_FILE:render_icon> PARENT_SCOPE)
    set(${out}_depends render_icon PARENT_SCOPE)
  else()
    message(FATAL_ERROR "No program to render the SVG pictures with: build tools/render_icon "
                        "for the build host and pass it as -DEVANTOR_HOST_RENDER_ICON=...")
  endif()
endfunction()

# evantor_bitmap_images(TARGET RESOURCE PREFIX SOURCE_DIR NAMES... SIZES...):
# renders SOURCE_DIR/NAME.svg at every size into the resource RESOURCE of
# TARGET, as PREFIX/images/NAME/SIZExSIZE.png.
function(evantor_bitmap_images target resource prefix source_dir)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "" "NAMES;SIZES")
  evantor_icon_renderer(renderer)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${resource})
  set(files)
  foreach(name IN LISTS arg_NAMES)
    set(pngs)
    foreach(size IN LISTS arg_SIZES)
      list(APPEND pngs ${out}/images/${name}/${size}x${size}.png)
    endforeach()
    add_custom_command(
      OUTPUT ${pngs}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              ${renderer} ${source_dir}/${name}.svg ${out}/images/${name} ${arg_SIZES}
      DEPENDS ${source_dir}/${name}.svg ${renderer_depends}
      COMMENT "Rendering ${name}.svg at ${arg_SIZES} pixels"
      VERBATIM)
    list(APPEND files ${pngs})
  endforeach()
  qt_add_resources(${target} ${resource} PREFIX ${prefix} BASE ${out} FILES ${files})
endfunction()

# evantor_windows_icon(OUT SVG SIZES...): a rule that renders SVG as the
# Windows icon file OUT.
function(evantor_windows_icon out svg)
  evantor_icon_renderer(renderer)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${renderer} --ico ${svg} ${out} ${ARGN}
    DEPENDS ${svg} ${renderer_depends}
    COMMENT "Rendering the Windows icon ${out}"
    VERBATIM)
endfunction()
