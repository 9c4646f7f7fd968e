; The Windows installer of Platterkin, made by scripts/package-windows.sh with NSIS:
;   makensis -DVERSION=0.1.0 -DSTAGE=<folder with the programs> -DOUTFILE=<setup.exe> platterkin.nsi
; Installs for the current user or for all users (/CurrentUser, /AllUsers; the page asks when run
; by hand), makes one Start-menu entry and registers the uninstaller in "Apps & features". It
; associates no file types: the program's Options dialog does that. The uninstaller removes what
; this installer made, and the associations and shortcuts the Options dialog made that still
; start this copy of the program.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define APPNAME "Platterkin"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Platterkin"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${APPNAME}"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTKEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTKEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh

Name "SAM Coupé Platterkin ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "Platterkin ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Platterkin"
VIAddVersionKey "FileDescription" "Platterkin ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Platterkin's authors"
!define MUI_ICON "${STAGE}\..\mainicon.ico"
!define MUI_UNICON "${STAGE}\..\mainicon.ico"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\licenses\README.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Platterkin"
  SetOutPath "$INSTDIR"
  File "${STAGE}\platterkin.exe"
  File "${STAGE}\platterkin-cli.exe"
  File "${STAGE}\README.txt"
  SetOutPath "$INSTDIR\licenses"
  File "${STAGE}\licenses\*.*"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Platterkin.lnk" "$INSTDIR\platterkin.exe" "" "$INSTDIR\platterkin.exe" 0

  WriteRegStr SHCTX "${UNINSTKEY}" "DisplayName" "SAM Coupé Platterkin"
  WriteRegStr SHCTX "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTKEY}" "Publisher" "Platterkin"
  WriteRegStr SHCTX "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\platterkin.exe,0"
  WriteRegStr SHCTX "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTKEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTKEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTKEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTKEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

; $1 = the program a shell link starts, or "" ($0 = the link file). Through the shell's own link
; object, as Explorer reads it.
!define CLSID_ShellLink {00021401-0000-0000-C000-000000000046}
!define IID_IShellLinkW {000214F9-0000-0000-C000-000000000046}
!define IID_IPersistFile {0000010b-0000-0000-C000-000000000046}
Function un.LinkTarget
  StrCpy $1 ""
  System::Call "ole32::CoCreateInstance(g '${CLSID_ShellLink}', p 0, i 1, g '${IID_IShellLinkW}', *p .r2) i .r3"
  ${If} $3 = 0
    System::Call "$2->0(g '${IID_IPersistFile}', *p .r4) i .r3"
    ${If} $3 = 0
      System::Call "$4->5(w r0, i 0) i .r3"
      ${If} $3 = 0
        System::Call "$2->3(w .r1, i ${NSIS_MAX_STRLEN}, p 0, i 0) i .r3"
      ${EndIf}
      System::Call "$4->2()"
    ${EndIf}
    System::Call "$2->2()"
  ${EndIf}
FunctionEnd

; Removes the link $0 when it starts this copy of the program.
Function un.RemoveOurLink
  ${If} ${FileExists} "$0"
    Call un.LinkTarget
    ${If} $1 == "$INSTDIR\platterkin.exe"
      Delete "$0"
    ${EndIf}
  ${EndIf}
FunctionEnd

; The Options dialog's association, under one registry root's Classes ($R0: HKCU or HKLM),
; removed when its command starts this copy of the program; .dsk and .sad only while they name it.
!macro RemoveOurAssociation ROOT
  ReadRegStr $0 ${ROOT} "Software\Classes\diskimage\Shell\open\command" ""
  ${If} $0 == '"$INSTDIR\platterkin.exe" "%1"'
    DeleteRegKey ${ROOT} "Software\Classes\diskimage"
    ReadRegStr $0 ${ROOT} "Software\Classes\.dsk" ""
    ${If} $0 == "diskimage"
      DeleteRegKey ${ROOT} "Software\Classes\.dsk"
    ${EndIf}
    ReadRegStr $0 ${ROOT} "Software\Classes\.sad" ""
    ${If} $0 == "diskimage"
      DeleteRegKey ${ROOT} "Software\Classes\.sad"
    ${EndIf}
  ${EndIf}
!macroend

Section "Uninstall"
  ; What the Options dialog made, for the user who runs the uninstaller.
  !insertmacro RemoveOurAssociation HKCU
  !insertmacro RemoveOurAssociation HKLM
  SetShellVarContext current
  StrCpy $0 "$DESKTOP\SAM Platterkin.lnk"
  Call un.RemoveOurLink
  StrCpy $0 "$QUICKLAUNCH\SAM Platterkin.lnk"
  Call un.RemoveOurLink
  StrCpy $0 "$STARTMENU\SAM Platterkin.lnk"
  Call un.RemoveOurLink
  StrCpy $0 "$SENDTO\SAM Platterkin.lnk"
  Call un.RemoveOurLink
  StrCpy $0 "$SMPROGRAMS\SAM Coupé\SAM Platterkin.lnk"
  Call un.RemoveOurLink
  RMDir "$SMPROGRAMS\SAM Coupé"
  ${If} $MultiUser.InstallMode == "AllUsers"
    SetShellVarContext all
  ${EndIf}

  ; What the installer made.
  Delete "$SMPROGRAMS\Platterkin.lnk"
  Delete "$INSTDIR\platterkin.exe"
  Delete "$INSTDIR\platterkin-cli.exe"
  Delete "$INSTDIR\README.txt"
  RMDir /r "$INSTDIR\licenses"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTKEY}"
SectionEnd
