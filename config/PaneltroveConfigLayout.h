// The configuration window, described once for both builds.
#pragma once

#include "config/EmblemLayout.h"
#include "shared/SystemNames.h"
#include "shared/WindowLayout.h"

namespace pt {

inline constexpr Face kConfigMincho{kMinchoFace, 9};

// In the order of their tab indexes, which is also their order from the bottom up; the
// emblem last.
inline constexpr ControlLayout kPaneltroveConfigControls[] = {
    {.name = "PaneltroveConfigFrame",
     .kind = ControlKind::Frame,
     .at = {120, 2160, 5295, 1332},
     .tabIndex = 0,
     .border = Border::Sunken},
    {.name = "Label1",
     .kind = ControlKind::Label,
     .at = {240, 240, 2535, 375},
     .caption = "画像ディレクトリ",
     .tabIndex = 1,
     .container = "PaneltroveConfigFrame"},
    {.name = "Dir_Text",
     .kind = ControlKind::TextBox,
     .at = {240, 480, 3855, 264},
     .tabIndex = 2,
     .tabStop = true,
     .container = "PaneltroveConfigFrame"},
    {.name = "SAVE_CMD",
     .kind = ControlKind::PushButton,
     .at = {2520, 3600, 1455, 375},
     .caption = "設定保存",
     .tabIndex = 3,
     .tabStop = true},
    {.name = "CLOSE_CMD",
     .kind = ControlKind::PushButton,
     .at = {4080, 3600, 1335, 375},
     .caption = "閉じる",
     .tabIndex = 4,
     .tabStop = true},
    {.name = "Opt_center",
     .kind = ControlKind::OptionButton,
     .at = {240, 960, 1215, 252},
     .caption = "中央に表示",
     .tabIndex = 5,
     .tabStop = true,
     .container = "PaneltroveConfigFrame"},
    {.name = "Opt_tile",
     .kind = ControlKind::OptionButton,
     .at = {1440, 960, 1335, 252},
     .caption = "並べて表示",
     .tabIndex = 6,
     .tabStop = true,
     .container = "PaneltroveConfigFrame"},
    {.name = "Text1",
     .kind = ControlKind::TextBlock,
     .at = {2280, 240, 3135, 975},
     .caption = "Panel\r\nTrove\r\nConfiguration Tool\r\n\r\nver" PT_VERSION_TEXT "\r\n",
     .face = {kGothicFace, 9, true},
     .tabIndex = 7,
     .tabStop = true},
    {.name = "Clear_CMD",
     .kind = ControlKind::PushButton,
     .at = {120, 3720, 1455, 252},
     .caption = "表示履歴削除",
     .tabIndex = 8,
     .tabStop = true},
    {.name = "Opt_enl",
     .kind = ControlKind::OptionButton,
     .at = {2640, 960, 2535, 252},
     .caption = "拡大して表示(Win2000以降)",
     .tabIndex = 9,
     .tabStop = true,
     .container = "PaneltroveConfigFrame"},
    {.name = "Text2",
     .kind = ControlKind::TextBlock,
     .at = {1200, 1320, 4215, 735},
     .caption = "画像ディレクトリを設定して下さい\r\n"
                "そのディレクトリを検索して見つかった\r\n"
                "JPG,GIF,PNG,BMP,PCD,ICO,PCX,TIF,TGA,PNM形式\r\n"
                "のファイルを壁紙画像として登録します\r\n",
     .face = {kMinchoFace, 8.25},
     .tabIndex = 10,
     .tabStop = true},
    {.name = "Cmd_ref",
     .kind = ControlKind::PushButton,
     .at = {4200, 480, 855, 252},
     .caption = "参照",
     .tabIndex = 11,
     .tabStop = true,
     .container = "PaneltroveConfigFrame"},
    {.name = "Shape1",
     .kind = ControlKind::Shapes,
     .at = {120, 120, kEmblemWidth, kEmblemHeight},
     .elements = kEmblem},
};

// The window: sizable, where the system puts it; Opt_tile is selected when it is made and
// the focus starts in Dir_Text (the frame and the label take none).
inline constexpr WindowLayout kPaneltroveConfigLayout{
    .name = "PaneltroveConfigForm",
    .title = kConfigWindowTitle,
    .clientWidth = 5520,
    .clientHeight = 4095,
    .face = kConfigMincho,
    .controls = kPaneltroveConfigControls,
};

}  // namespace pt
