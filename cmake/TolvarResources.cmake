# tolvar_add_resources(target script.rc): compiles a resource script with GNU windres and links
# the compiled resources into the target.
function(tolvar_add_resources target rc_file)
  message(FATAL_ERROR "tolvar_add_resources is not available yet")
endfunction()
