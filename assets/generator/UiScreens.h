#pragma once

#include <functional>
#include <string>

#include "Canvas.h"
#include "Output.h"
#include "UiText.h"
#include "tables/GiftPackTable.h"

// Every picture of the user interface, by screen: the battle screen's display and dialogs,
// the main menu, the skin shop and the gift packs. Pictures with words go into "img_en/" and
// "img_zh/" (the game finds them by bare name in the folder of the device language); the rest
// into "ui/". docs/content.md lists them with their sizes. The helpers below are shared by the
// files of the user interface's pictures.
namespace gen::ui {

void writeBattleHud(Output& out);
void writeMenuPictures(Output& out);
void writeShopPictures(Output& out);
// The gift dialog's close buttons, and the picture of one pack.
void writeGiftButtons(Output& out);
void writeGiftPicture(Output& out, const vantorel::GiftPackRow& pack);
// The desktop's own dialogs and its settings buttons.
void writeDesktopPictures(Output& out);

// A picture without words: once, in "ui/".
void writePlain(Output& out, const std::string& name, const Canvas& picture);
// A picture with words: drawn for each language into "img_en/" and "img_zh/".
void writeWorded(Output& out, const std::string& name, const std::function<Canvas(Lang)>& draw);

// A wide candy button with an optional icon at its left and a centred label.
using IconPainter = std::function<void(Canvas&, Point centre, float size)>;
Canvas labelButton(int w, int h, Rgba base, const std::string& label, const IconPainter& icon);
// A square candy button: the icon in its upper part, the label under it.
Canvas iconButton(int w, int h, Rgba base, const std::string& label, const IconPainter& icon);
// A round red close button with a cross, `size` pixels square.
Canvas closeButton(int size);
// A gold (or other) title ribbon with a caption.
Canvas titleRibbon(int w, int h, const std::string& caption, Rgba base);
// A caption for a panel row: light text, centred, no background.
Canvas caption(int w, int h, const std::string& text, float size);
// The same with an icon at its left, the text centred in the room right of it.
Canvas iconCaption(int w, int h, const std::string& text, float size, const IconPainter& icon);

// The archer of skin 1..5, standing with a drawn bow, fitted to (x, y, w, h).
void drawArcher(Canvas& c, float x, float y, float w, float h, int skin);

}  // namespace gen::ui
