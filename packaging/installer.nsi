; The Windows installer of Vandrel: both programs in Program Files, a Start
; menu entry for the desktop program, and an uninstaller registered with
; Windows. Made by the `installer` target of the Windows cross-build, which
; defines VERSION, HOME_PAGE, GUI_EXE, CLI_EXE, ICON, OUTFILE and TRANSLATIONS
; (a file of two macros that install and remove each language's vandrel.mo).
; Installs silently with /S; the uninstaller takes /S too.
; A 64-bit installer for 64-bit programs (Wine runs it without its 32-bit part).
Target amd64-unicode
SetCompressor /SOLID lzma

!include "${TRANSLATIONS}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vandrel"

Name "Vandrel ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\Vandrel"
RequestExecutionLevel admin

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Vandrel"
  SetOutPath "$INSTDIR"
  File "/oname=vandrel.exe" "${GUI_EXE}"
  File "/oname=vandrel-cli.exe" "${CLI_EXE}"
  !insertmacro InstallTranslations
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Vandrel.lnk" "$INSTDIR\vandrel.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vandrel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vandrel.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOME_PAGE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Vandrel.lnk"
  Delete "$INSTDIR\vandrel.exe"
  Delete "$INSTDIR\vandrel-cli.exe"
  !insertmacro UninstallTranslations
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
