# The Windows packages: an NSIS installer (Start-menu entry, uninstaller and,
# as a component of its own, the *.dro file type for the installing user)
# and a ZIP of the same files.
#
# The file type goes to HKEY_CURRENT_USER\Software\Classes, so it needs no
# administrator and touches no other user. A silent install (/S) takes it
# along unless /NOASSOCIATION is given; the uninstaller removes it, and the
# .dro key only while it still names EVantor.

# The file type's own icon: the program's, beside it.
install(FILES ${EVANTOR_ICO} DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME evantor-repository.ico
        COMPONENT association)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME evantor)
set(CPACK_PACKAGE_VENDOR "EVantor")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for Delphi object repository files")
set(CPACK_PACKAGE_INSTALL_DIRECTORY EVantor)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY EVantor)
set(CPACK_PACKAGE_EXECUTABLES evantor EVantor)
set(CPACK_SYSTEM_NAME win64)
set(CPACK_COMPONENTS_ALL program association)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
# The build keeps its debugging information; the packages do not.
set(CPACK_STRIP_FILES ON)

set(CPACK_NSIS_PACKAGE_NAME EVantor)
set(CPACK_NSIS_DISPLAY_NAME EVantor)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${EVANTOR_ICO})
set(CPACK_NSIS_MUI_UNIICON ${EVANTOR_ICO})
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\evantor.exe")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
if(CMAKE_HOST_UNIX)
  # A 64-bit installer for a 64-bit program, so that a Wine without its
  # 32-bit half runs it too. Windows runs either; NSIS makes 32-bit ones
  # unless told otherwise on its command line.
  find_program(EVANTOR_MAKENSIS makensis)
  if(EVANTOR_MAKENSIS)
    set(wrapper ${CMAKE_BINARY_DIR}/makensis-amd64)
    file(CONFIGURE OUTPUT ${wrapper} CONTENT "#!/bin/sh\nexec \"@EVANTOR_MAKENSIS@\" -XTarget\\ amd64-unicode \"$@\"\n" @ONLY)
    file(CHMOD ${wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CPACK_NSIS_EXECUTABLE ${wrapper})
  endif()
endif()
# The component sections come before the core one, so ${association} is
# known here; StrStr is the installer template's own. SHCNE_ASSOCCHANGED tells Explorer to read the types again.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  Push $CMDLINE
  Push "/NOASSOCIATION"
  Call StrStr
  Pop $R1
  StrCmp $R1 "" 0 evantor_association_done
  SectionGetFlags ${association} $R1
  IntOp $R1 $R1 & ${SF_SELECTED}
  IntCmp $R1 ${SF_SELECTED} 0 evantor_association_done evantor_association_done
  WriteRegStr HKCU "Software\Classes\.dro" "" "EVantor.Repository"
  WriteRegStr HKCU "Software\Classes\EVantor.Repository" "" "Delphi object repository"
  WriteRegStr HKCU "Software\Classes\EVantor.Repository\DefaultIcon" "" "$INSTDIR\bin\evantor-repository.ico"
  WriteRegStr HKCU "Software\Classes\EVantor.Repository\shell\open\command" "" '"$INSTDIR\bin\evantor.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  evantor_association_done:
]=])
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  ReadRegStr $R0 HKCU "Software\Classes\.dro" ""
  StrCmp $R0 "EVantor.Repository" 0 +2
    DeleteRegKey HKCU "Software\Classes\.dro"
  DeleteRegKey HKCU "Software\Classes\EVantor.Repository"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  ; The template removes the key Software\Vendor\Product but leaves the
  ; vendor's key behind; the Start-menu folder is found without it.
  DeleteRegKey SHCTX "Software\EVantor\EVantor"
  DeleteRegKey /ifempty SHCTX "Software\EVantor"
]=])

include(CPack)
cpack_add_component(program DISPLAY_NAME "EVantor" DESCRIPTION "The program" REQUIRED)
cpack_add_component(association DISPLAY_NAME "Open *.dro files with EVantor"
                    DESCRIPTION "Registers the repository file type for you alone")
