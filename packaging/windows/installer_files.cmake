# Writes the installer's file lists (NSIS) from the program folder: "File" lines for the install
# section, "Delete"/"RMDir" lines for the uninstaller. Run at build time:
#   cmake -DPROGRAM_DIR=<program folder> -DOUT=<files.nsh> -P installer_files.cmake
# The folder "daten" is the user's and never part of the installation.
file(GLOB_RECURSE files RELATIVE ${PROGRAM_DIR} ${PROGRAM_DIR}/*)
list(FILTER files EXCLUDE REGEX "^daten/")
list(SORT files)
set(install "")
set(uninstall "")
set(folders "")
foreach(file IN LISTS files)
  string(REPLACE "/" "\\" windows "${file}")
  get_filename_component(folder "${file}" DIRECTORY)
  string(REPLACE "/" "\\" windows_folder "${folder}")
  string(APPEND install "  SetOutPath \"$INSTDIR\\${windows_folder}\"\n  File \"${PROGRAM_DIR}/${file}\"\n")
  string(APPEND uninstall "  Delete \"$INSTDIR\\${windows}\"\n")
  while(folder AND NOT folder IN_LIST folders)
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
# The deepest folders first, so that each is empty when it is removed.
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  string(REPLACE "/" "\\" windows_folder "${folder}")
  string(APPEND uninstall "  RMDir \"$INSTDIR\\${windows_folder}\"\n")
endforeach()
file(WRITE ${OUT} "!macro BorvendaInstallFiles\n${install}  SetOutPath \"$INSTDIR\"\n!macroend\n"
                  "!macro BorvendaUninstallFiles\n${uninstall}!macroend\n")
