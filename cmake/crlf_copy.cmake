# Copies the files below FROM into TO with every line ending in CR LF, for the Windows package:
# Notepad and the command interpreter read them as Windows text. Pictures are copied unchanged,
# shell scripts and hidden files left out. Run with cmake -P.
file(GLOB_RECURSE files RELATIVE "${FROM}" "${FROM}/*")
foreach(name IN LISTS files)
  # Hidden files, and shell scripts, which a Windows line end would break.
  if(name MATCHES "(^|/)\\." OR name MATCHES "\\.sh$")
    continue()
  endif()
  # Pictures are copied as they are.
  if(name MATCHES "\\.(png|jpg|gif|ico)$")
    get_filename_component(dir "${TO}/${name}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(COPY_FILE "${FROM}/${name}" "${TO}/${name}")
    continue()
  endif()
  file(READ "${FROM}/${name}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${TO}/${name}" "${text}")
endforeach()
