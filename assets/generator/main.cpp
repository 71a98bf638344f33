// Generates the game's content: every picture, atlas, animation, particle description and
// sound the game names, drawn and synthesised in code so the content is reproducible byte for
// byte. Usage: vantorel_content_gen <content-folder>
// With --contact-sheet <content-folder> <out.png> it draws a review sheet of a content folder.
#include <cstdio>
#include <string_view>

#include "AppIcon.h"
#include "Archers.h"
#include "BattlePictures.h"
#include "ContactSheet.h"
#include "Output.h"
#include "Particles.h"
#include "Sounds.h"
#include "UiPictures.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--contact-sheet")
        return gen::writeContactSheet(argv[2], argv[3]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <content-folder>\n", argv[0]);
        std::fprintf(stderr, "       %s --contact-sheet <content-folder> <out.png>\n", argv[0]);
        return 2;
    }
    gen::Output out(argv[1]);
    // Sounds first: they need an outside tool, so a missing one stops the run before the long
    // drawing work.
    gen::writeSounds(out);
    gen::writeParticles(out);
    gen::writeBattlePictures(out);
    gen::writeArcherContent(out);
    gen::writeUiPictures(out);
    gen::writeAppIcons(out);
    std::printf("content generator: %zu pictures written to %s\n", out.pictures().size(), argv[1]);
    return 0;
}
