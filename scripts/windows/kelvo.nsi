; The Windows installer of Kelvo (makensis -INPUTCHARSET UTF8), made by
; scripts/windows/build with VERSION, TREE (the folder holding the
; installation tree "kelvo" and kelvo_samples.exe), SAMPLES_FROM and OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "x64.nsh"

!define PRODUCT "Velmarin"
!define PRODUCT_ZH "广告审查申请"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvo"
!define RECORD_KEY "Software\Tamrel\Kelvo"

Name "${PRODUCT} ${PRODUCT_ZH}"
OutFile "${OUTFILE}"
; The programs' own icon for the setup program and the uninstaller, as the
; cross build makes it beside the tree.
!ifndef ICON
  !define ICON "${TREE}/../cmake/windows/kelvo.ico"
!endif
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The Start menu entries are every user's.
Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

!macro FileType ext progid description
  WriteRegStr HKLM "Software\Classes\${ext}" "" "${progid}"
  WriteRegStr HKLM "Software\Classes\${progid}" "" "${description}"
  WriteRegStr HKLM "Software\Classes\${progid}\DefaultIcon" "" '"$INSTDIR\kelvo\bin\Kelvo.exe",0'
  WriteRegStr HKLM "Software\Classes\${progid}\shell\open\command" "" '"$INSTDIR\kelvo\bin\Kelvo.exe" "%1"'
!macroend

!macro RemoveFileType ext progid
  ReadRegStr $0 HKLM "Software\Classes\${ext}" ""
  StrCmp $0 "${progid}" 0 +2
    DeleteRegKey HKLM "Software\Classes\${ext}"
  DeleteRegKey HKLM "Software\Classes\${progid}"
!macroend

Section "Kelvo"
  SetOutPath "$INSTDIR"
  File /r "${TREE}\kelvo"

  ; The samples name their pictures by full path: point them at the installed ones.
  SetOutPath "$INSTDIR\kelvo\bin"
  File "${TREE}\kelvo_samples.exe"
  nsExec::Exec '"$INSTDIR\kelvo\bin\kelvo_samples.exe" repoint "$INSTDIR\kelvo\data" "${SAMPLES_FROM}" "$INSTDIR\kelvo\data"'
  Pop $0
  Delete "$INSTDIR\kelvo\bin\kelvo_samples.exe"

  ; A user who cannot write the tree keeps settings, log and data in the
  ; user's own folders (the programs see to that).

  SetOutPath "$INSTDIR\kelvo\bin"
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT_ZH}.lnk" "$INSTDIR\kelvo\bin\Kelvo.exe" "" "$INSTDIR\kelvo\bin\Kelvo.exe" 0
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\卸载 ${PRODUCT}.lnk" "$INSTDIR\uninstall.exe"

  !insertmacro FileType ".dda" "Kelvo.dda" "药品广告文件"
  !insertmacro FileType ".dma" "Kelvo.dma" "医疗器械广告文件"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${PRODUCT_ZH}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tamrel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\kelvo\bin\Kelvo.exe",0'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; Everything of the tree goes, what the programs wrote there too.
  RMDir /r "$INSTDIR\kelvo"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT_ZH}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\卸载 ${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  !insertmacro RemoveFileType ".dda" "Kelvo.dda"
  !insertmacro RemoveFileType ".dma" "Kelvo.dma"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  ; The programs' installation record, and the user's when it went there.
  DeleteRegKey HKLM "${RECORD_KEY}"
  DeleteRegKey /ifempty HKLM "Software\Tamrel"
  DeleteRegKey HKCU "${RECORD_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Tamrel"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
