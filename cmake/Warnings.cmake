# One warning set for every target of the project.
function(wobbadoo_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wformat=2 -Wimplicit-fallthrough
    -Wsuggest-override -Wold-style-cast -Wpedantic)
  if(WOBBADOO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
