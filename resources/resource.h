// Resource identifiers shared by the client's .rc file and its code.
#pragma once

#define IDR_SKIN_ARCHIVE   101   // "ZIPRES": the skin archive
#define IDI_MICROCLIENT    103   // icon group: window, tray and title-bar icon
#define IDR_CLIENT_CONFIG  104   // "xml": the client configuration document
#define IDR_TRAY_MENU      105   // the tray icon's menu

#define IDM_SHOW_GAME      40006
#define IDM_EXIT_GAME      40007
