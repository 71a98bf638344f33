// Generates the game's content: every picture, atlas, animation, particle description and
// sound the game names, drawn and synthesised in code so the content is reproducible byte for
// byte. Usage: vantorel_content_gen <content-folder>
// With --contact-sheet <content-folder> <out.png> it draws a review sheet of a content folder.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "AppIcon.h"
#include "Archers.h"
#include "BattlePictures.h"
#include "ContactSheet.h"
#include "Output.h"
#include "ParallelJobs.h"
#include "Particles.h"
#include "Sounds.h"
#include "UiScreens.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--contact-sheet")
        return gen::writeContactSheet(argv[2], argv[3]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <content-folder>\n", argv[0]);
        std::fprintf(stderr, "       %s --contact-sheet <content-folder> <out.png>\n", argv[0]);
        return 2;
    }
    // The short sounds first: they need an outside tool, so a missing one stops the run before
    // the long drawing work.
    gen::Output sounds(argv[1]);
    gen::writeSounds(sounds);
    // The music and the drawing, longest parts first so the last to finish is a short one.
    std::vector<gen::Job> jobs = {
        {"music", gen::writeMusic},
        {"menu pictures", gen::ui::writeMenuPictures},
        {"shop pictures", gen::ui::writeShopPictures},
        {"battle HUD", gen::ui::writeBattleHud},
        {"archers", gen::writeArchers},
    };
    for (const vantorel::GiftPackRow& pack : vantorel::kGiftPacks)
        jobs.push_back({"picture of gift pack " + std::to_string(pack.id),
                        [&pack](gen::Output& out) { gen::ui::writeGiftPicture(out, pack); }});
    jobs.insert(jobs.end(), {
                                {"battle pictures", gen::writeBattlePictures},
                                {"arrow effects", gen::writeArrowEffects},
                                {"eat effects", gen::writeEatEffects},
                                {"gift buttons", gen::ui::writeGiftButtons},
                                {"desktop dialogs", gen::ui::writeDesktopPictures},
                                {"particles", gen::writeParticles},
                                {"app icons", gen::writeAppIcons},
                            });
    std::size_t pictures = sounds.pictures().size();
    if (!gen::runInProcesses(jobs, argv[1], std::max(1u, std::thread::hardware_concurrency()),
                             pictures))
        return 1;
    std::printf("content generator: %zu pictures written to %s\n", pictures, argv[1]);
    return 0;
}
