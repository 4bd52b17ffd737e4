# The data archive: the hand-written files under data/ plus what our own
# tools generate, staged in one folder and packed by rzqpack into
# Wobbadoo.rzq beside the executable.
set(WOBBADOO_DATA_FILES
  res/screenLayouts/bringUp.xml
  res/Themes/menuTheme.xml
  res/menuAssets/menuStrings.xml
  res/screenLayouts/appQuitConfirm.xml
  res/screenLayouts/continuePrompt.xml
  res/screenLayouts/editModeChooser.xml
  res/screenLayouts/gameEndRetro.xml
  res/screenLayouts/gameExitConfirm.xml
  res/screenLayouts/heroChooser.xml
  res/screenLayouts/heroUnlockNotify.xml
  res/screenLayouts/highScoreResetConfirm.xml
  res/screenLayouts/highScoreScreen.xml
  res/screenLayouts/levelChooser.xml
  res/screenLayouts/levelEndBonus.xml
  res/screenLayouts/levelEndNormal.xml
  res/screenLayouts/levelLoadScreen.xml
  res/screenLayouts/mainMenu.xml
  res/screenLayouts/mapConverter.xml
  res/screenLayouts/mapScreenLayout.xml
  res/screenLayouts/mapScreenTrophyLayout.xml
  res/screenLayouts/newUserEntry.xml
  res/screenLayouts/noMoreUserNotify.xml
  res/screenLayouts/normalGameLayout.xml
  res/screenLayouts/optionMenu.xml
  res/screenLayouts/pauseMenu.xml
  res/screenLayouts/postOnlinePrompt.xml
  res/screenLayouts/restoreGamePrompt.xml
  res/screenLayouts/retroLockedNotice.xml
  res/screenLayouts/retroUnlockNotify.xml
  res/screenLayouts/storyScreen.xml
  res/screenLayouts/userDeleteConfirm.xml
  res/screenLayouts/userEntry.xml
  res/screenLayouts/userSelect.xml
)

set(stage ${PROJECT_BINARY_DIR}/data-stage)
set(archive ${PROJECT_BINARY_DIR}/Wobbadoo.rzq)

set(copy_commands)
set(data_sources)
foreach(file IN LISTS WOBBADOO_DATA_FILES)
  get_filename_component(dir ${file} DIRECTORY)
  list(APPEND copy_commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/${file} ${stage}/${file})
  list(APPEND data_sources ${PROJECT_SOURCE_DIR}/data/${file})
endforeach()

# name, scale of one art pixel
set(WOBBADOO_FONTS small 2 large 4)
set(font_commands)
while(WOBBADOO_FONTS)
  list(POP_FRONT WOBBADOO_FONTS name scale)
  list(APPEND font_commands
    COMMAND fontgen ${stage}/res/fonts/${name}.xml ${stage}/res/fonts/${name}.png res/fonts/${name}.png ${scale})
endwhile()

add_custom_command(
  OUTPUT ${archive}
  # A fresh stage each time, so files dropped from the lists leave the archive.
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/res/fonts
  ${copy_commands}
  ${font_commands}
  COMMAND rzqpack ${archive} ${stage}
  DEPENDS ${data_sources} fontgen rzqpack ${PROJECT_SOURCE_DIR}/cmake/GameData.cmake
  COMMENT "Packing Wobbadoo.rzq"
  VERBATIM)
add_custom_target(gamedata ALL DEPENDS ${archive})
