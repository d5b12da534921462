# The program's pictures: the pixart tool (tools/pixart) turns each text source under
# resources/images/ into the .ico, .cur or .bmp file that the resource script names.
# Sets TOLVAR_PICTURE_DIR (where they are made) and TOLVAR_PICTURES (the files).

add_executable(tolvar_pixart ${CMAKE_CURRENT_LIST_DIR}/../tools/pixart/pixart.cpp)
target_link_libraries(tolvar_pixart PRIVATE PNG::PNG)
tolvar_warnings(tolvar_pixart)

set(TOLVAR_PICTURE_DIR ${CMAKE_CURRENT_BINARY_DIR}/pictures)
set(TOLVAR_PICTURES "")
set(tolvar_picture_sources
  disk.ico app.ico executable.ico directory.ico parent.ico textfile.ico help.ico genfile.ico
  graphic.ico sound.ico midi.ico batch.ico font.ico floppy.ico hd.ico network.ico cd.ico
  trashempty.ico trashfull.ico
  move.cur movem.cur copy.cur copym.cur
  patterns.bmp button.bmp tinybutton.bmp)
foreach(picture IN LISTS tolvar_picture_sources)
  get_filename_component(stem ${picture} NAME_WE)
  set(source ${CMAKE_CURRENT_LIST_DIR}/images/${stem}.txt)
  set(output ${TOLVAR_PICTURE_DIR}/${picture})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVAR_PICTURE_DIR}
    COMMAND tolvar_pixart ${source} ${output}
    DEPENDS tolvar_pixart ${source}
    COMMENT "Making the picture ${picture}"
    VERBATIM)
  list(APPEND TOLVAR_PICTURES ${output})
endforeach()

# The About box's picture, drawn by a program of its own (tools/splash).
add_executable(tolvar_splash ${CMAKE_CURRENT_LIST_DIR}/../tools/splash/splash.cpp)
target_link_libraries(tolvar_splash PRIVATE PNG::PNG)
tolvar_warnings(tolvar_splash)
add_custom_command(
  OUTPUT ${TOLVAR_PICTURE_DIR}/splash.bmp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVAR_PICTURE_DIR}
  COMMAND tolvar_splash ${TOLVAR_PICTURE_DIR}/splash.bmp ${TOLVAR_PICTURE_DIR}/splash.png
  DEPENDS tolvar_splash
  COMMENT "Drawing the picture splash.bmp"
  VERBATIM)
list(APPEND TOLVAR_PICTURES ${TOLVAR_PICTURE_DIR}/splash.bmp)

# Contact sheets of every picture, for looking at them: ninja tolvar_picture_sheets
set(tolvar_sheet_sources "")
foreach(picture IN LISTS tolvar_picture_sources)
  get_filename_component(stem ${picture} NAME_WE)
  if(NOT stem STREQUAL "patterns" AND NOT stem STREQUAL "button" AND NOT stem STREQUAL "tinybutton")
    list(APPEND tolvar_sheet_sources ${CMAKE_CURRENT_LIST_DIR}/images/${stem}.txt)
  endif()
endforeach()
add_custom_target(tolvar_picture_sheets
  COMMAND tolvar_pixart --sheet ${TOLVAR_PICTURE_DIR}/sheet.png 4 ${tolvar_sheet_sources}
  COMMENT "Drawing ${TOLVAR_PICTURE_DIR}/sheet.png"
  VERBATIM)
