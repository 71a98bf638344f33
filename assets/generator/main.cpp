// Generates the game's content: every picture, atlas, animation, particle description and
// sound the game names, drawn and synthesised in code so the content is reproducible byte for
// byte. Usage: vantorel_content_gen <content-folder>
#include <cstdio>

#include "BattlePictures.h"
#include "Output.h"
#include "UiPictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <content-folder>\n", argv[0]);
        return 2;
    }
    gen::Output out(argv[1]);
    gen::writeBattlePictures(out);
    gen::writeUiPictures(out);
    std::printf("content generator: %zu pictures written to %s\n", out.pictures().size(), argv[1]);
    return 0;
}
