# pelorin_installed_path(OUT DIR): where DIR, an install directory as
# GNUInstallDirs gives it (relative to the prefix, or absolute), is under
# the prefix of the installation running now (which --prefix may set only
# then).
function(pelorin_installed_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
