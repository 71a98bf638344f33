/*
 * Packs the collected pictures onto one power-of-two sheet, then saves the sheet as a PNG and the
 * frame rectangles as a plist. The entries are never reordered: separate index lists give the
 * packing order and the output order. Each position is stored under its entry's own index, which
 * ties the drawing step and the plist together.
 */
#include "AtlasBuilder.h"

#include <algorithm>
#include <numeric>
#include <sstream>

namespace gen {

void AtlasBuilder::add(std::string frameName, Canvas picture) {
    entries_.push_back({std::move(frameName), std::move(picture)});
}

void AtlasBuilder::write(Output& out, const std::string& folder, const std::string& stem) const {
    // Shelf packing, tallest first, 2 px apart so filtering never bleeds between frames.
    constexpr int kPad = 2;
    std::vector<std::size_t> order(entries_.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so pictures of equal height keep the order they were added in.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return entries_[a].picture.height() > entries_[b].picture.height();
    });
    int area = 0, widest = 0;
    for (const Entry& e : entries_) {
        area += (e.picture.width() + kPad) * (e.picture.height() + kPad);
        widest = std::max(widest, e.picture.width() + kPad);
    }
    // The widest test ensures that any picture fits on an empty shelf. Two 30 x 30 pictures need 2
    // * 32 * 32 = 2048, under 64 * 64, so the width stays 64.
    int sheetWidth = 64;
    while (sheetWidth * sheetWidth < area || sheetWidth < widest)
        sheetWidth *= 2;

    struct Placed {
        int x, y;
    };
    std::vector<Placed> placed(entries_.size());
    int x = 0, y = 0, shelf = 0;
    for (std::size_t i : order) {
        const Canvas& p = entries_[i].picture;
        // Padding is left out here, so a picture may end flush with the right edge.
        if (x + p.width() > sheetWidth) {
            x = 0;
            y += shelf + kPad;
            shelf = 0;
        }
        placed[i] = {x, y};
        x += p.width() + kPad;
        shelf = std::max(shelf, p.height());
    }
    // The height follows from the shelves actually used; with no entries the sheet is 64 x 1.
    int sheetHeight = 1;
    while (sheetHeight < y + shelf)
        sheetHeight *= 2;

    Canvas sheet(sheetWidth, sheetHeight);
    for (std::size_t i = 0; i < entries_.size(); ++i)
        sheet.blit(entries_[i].picture.toImage(), placed[i].x, placed[i].y);
    out.png(folder + "/" + stem + ".png", sheet);

    std::ostringstream plist;
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
          << "  <key>texture</key><string>" << stem << ".png</string>\n  <key>frames</key><dict>\n";
    // Frames in name order, so the file does not depend on packing order.
    std::vector<std::size_t> byName(entries_.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::sort(byName.begin(), byName.end(),
              [&](std::size_t a, std::size_t b) { return entries_[a].name < entries_[b].name; });
    for (std::size_t i : byName) {
        plist << "    <key>" << entries_[i].name << "</key><dict><key>x</key><integer>"
              << placed[i].x << "</integer><key>y</key><integer>" << placed[i].y
              << "</integer><key>w</key><integer>" << entries_[i].picture.width()
              << "</integer><key>h</key><integer>" << entries_[i].picture.height()
              << "</integer></dict>\n";
    }
    plist << "  </dict>\n</dict></plist>\n";
    out.text(folder + "/" + stem + ".plist", plist.str());
}

}  // namespace gen
