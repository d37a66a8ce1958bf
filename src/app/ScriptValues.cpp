/*
 * Answers a script's question about the running game with a string. read compares the name with
 * one known word after another, and each branch looks at the running scene, its layers or
 * UserData. Most names give the present value; popup, text and gold-over are searches that return
 * the wanted value itself when it holds and a description of what was found otherwise, so
 * comparing the answer with the wanted value works for both kinds. The popup and text searches
 * share the tree walk and the isShown test.
 */
#include "app/ScriptValues.h"

#include "app/LayoutCheck.h"
#include "app/SceneGame.h"
#include "app/SceneMenu.h"
#include "app/SceneRegister.h"
#include "app/SceneTitle.h"
#include "app/SceneTutorial.h"
#include "data/ObjectMemberQuest.h"
#include "data/UserData.h"
#include "desktop/LayerHostOverlay.h"
#include "desktop/LayerHostTextInput.h"
#include "lobby/LayerMenu.h"
#include "lobby/LayerTitle.h"
#include "race/LayerGame.h"
#include "race/LayerPopUpResult.h"
#include "race/LayerPopUpRoulette.h"
#include "rewards/LayerPopUpAttendance.h"
#include "rewards/LayerPopUpMedalBox.h"
#include "rewards/LayerPopUpQuest.h"
#include "rewards/LayerPopUpQuestItem.h"
#include "rewards/LayerPopUpRanking.h"
#include "settings/LayerPopUpSetting.h"
#include "settings/NodePopUpPolicy.h"
#include "settings/NodePopUpUpdate.h"
#include "shop/LayerPopUpItemUpgrade.h"
#include "store/LayerPopUpGoldChange.h"
#include "store/LayerPopUpStore.h"
#include "store/LayerPopUpStoreItem.h"
#include "training/LayerPopUpTraining.h"
#include "tutorial/LayerPopUpQuestTutorial.h"
#include "tutorial/LayerTutorial.h"
#include "tutorial/LayerTutorialGame.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerPopUpIndicator.h"
#include "ui/LayerToastMessage.h"
#include "ui/ScrollListView.h"

#include "engine/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"

#include <cstdlib>
#include <functional>
#include <vector>

using engine::Node;

namespace {

// Shown means drawn: visible up to the scene and not faded out.
bool isShown(const Node* node) {
    // Both tests are needed: a node can be flagged visible and still be drawn at opacity 0.
    return node->isVisibleInTree() && node->getDisplayedOpacity() > 0;
}

// A label reads as the text a script wants when the whole label or one of its lines does (a script line
// cannot hold a line break).
bool readsAs(const std::string& text, const std::string& wanted) {
    // The whole text is tried first, since a wanted text that holds a line break itself could
    // never equal a single line.
    if (text == wanted) return true;
    size_t start = 0;
    // The bound includes size() so that an empty last line is compared too. With "Gold\n500" and
    // "500" wanted, the first pass compares "Gold" and moves start to 5, the second compares "500"
    // and matches. A line must match in full: "50" does not.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, end - start, wanted) == 0) return true;
        // Steps over the line break; after the last line this puts start past size() and ends the
        // loop.
        start = end + 1;
    }
    return false;
}

// Goes depth first, a node before its children. The visitor cannot stop the walk, so the searches
// gather their result in captured variables.
void walk(Node* node, const std::function<void(Node*)>& visit) {
    visit(node);
    for (Node* child : node->getChildren()) walk(child, visit);
}

// "none" means that no scene is running, "other" that one is running but is of none of the classes
// tried here.
std::string sceneName(engine::Scene* running) {
    if (!running) return "none";
    if (dynamic_cast<SceneTitle*>(running)) return "title";
    if (dynamic_cast<SceneRegister*>(running)) return "register";
    if (dynamic_cast<SceneMenu*>(running)) return "menu";
    if (dynamic_cast<SceneGame*>(running)) return "game";
    if (dynamic_cast<SceneTutorial*>(running)) return "tutorial";
    return "other";
}

// The open popups of the running scene by their script names, in drawing order of the tree walk.
std::vector<std::string> openPopUps(engine::Scene* running) {
    std::vector<std::string> open;
    if (!running) return open;
    walk(running, [&](Node* node) {
        // This leaves the visitor for one node only; the walk still goes down to its children, and
        // those under an invisible node fail the same test because visibility is checked up the
        // tree.
        if (!isShown(node)) return;
        // The first class that fits decides, so a node adds at most one name, while two open
        // popups of one class add the name twice. Where a state is asked for, a popup that is
        // shown but in another state than open is left out.
        if (auto* common = dynamic_cast<LayerPopUpCommon*>(node)) {
            if (common->getState() == LayerPopUpBase::kStateOpen) open.push_back("common");
        } else if (auto* result = dynamic_cast<LayerPopUpResult*>(node)) {
            if (result->getState() == LayerPopUpBase::kStateOpen) open.push_back("result");
        } else if (auto* roulette = dynamic_cast<LayerPopUpRoulette*>(node)) {
            if (roulette->getState() == LayerPopUpBase::kStateOpen) open.push_back("roulette");
        } else if (auto* training = dynamic_cast<LayerPopUpTraining*>(node)) {
            if (training->getState() == LayerPopUpBase::kStateOpen) open.push_back("training");
        } else if (auto* setting = dynamic_cast<LayerPopUpSetting*>(node)) {
            if (setting->getState() == LayerPopUpBase::kStateOpen) open.push_back("setting");
        } else if (auto* attendance = dynamic_cast<LayerPopUpAttendance*>(node)) {
            if (attendance->getState() == LayerPopUpBase::kStateOpen) open.push_back("attendance");
        } else if (auto* medalBox = dynamic_cast<LayerPopUpMedalBox*>(node)) {
            if (medalBox->getState() == LayerPopUpBase::kStateOpen) open.push_back("medalbox");
        } else if (auto* quest = dynamic_cast<LayerPopUpQuest*>(node)) {
            if (quest->getState() == LayerPopUpBase::kStateOpen) open.push_back("quest");
        } else if (auto* questItem = dynamic_cast<LayerPopUpQuestItem*>(node)) {
            if (questItem->getState() == LayerPopUpBase::kStateOpen) open.push_back("questitem");
        } else if (auto* ranking = dynamic_cast<LayerPopUpRanking*>(node)) {
            if (ranking->getState() == LayerPopUpBase::kStateOpen) open.push_back("ranking");
        } else if (auto* upgrade = dynamic_cast<LayerPopUpItemUpgrade*>(node)) {
            if (upgrade->getState() == LayerPopUpBase::kStateOpen) open.push_back("upgrade");
        } else if (auto* storeItem = dynamic_cast<LayerPopUpStoreItem*>(node)) {
            if (storeItem->getState() == LayerPopUpBase::kStateOpen) open.push_back("storeitem");
        } else if (auto* store = dynamic_cast<LayerPopUpStore*>(node)) {
            if (store->getState() == LayerPopUpBase::kStateOpen) open.push_back("store");
        } else if (auto* goldChange = dynamic_cast<LayerPopUpGoldChange*>(node)) {
            if (goldChange->getState() == LayerPopUpBase::kStateOpen) open.push_back("goldchange");
        } else if (auto* card = dynamic_cast<LayerPopUpQuestTutorial*>(node)) {
            if (card->getState() == LayerPopUpBase::kStateOpen) open.push_back("questcard");
        } else if (dynamic_cast<LayerPopUpIndicator*>(node)) {
            // No state is asked for here: being shown is enough, as for the toast, the text input
            // and the overlay.
            open.push_back("indicator");
        } else if (dynamic_cast<LayerToastMessage*>(node)) {
            open.push_back("toast");
        } else if (auto* policy = dynamic_cast<NodePopUpPolicy*>(node)) {
            // This node and the update one below have their own state getter and their own open
            // constant, not those of LayerPopUpBase.
            if (policy->getPopUpState() == NodePopUpPolicy::kStateOpen) open.push_back("policy");
        } else if (auto* update = dynamic_cast<NodePopUpUpdate*>(node)) {
            if (update->getPopUpState() == NodePopUpUpdate::kStateOpen) open.push_back("update");
        } else if (dynamic_cast<LayerHostTextInput*>(node)) {
            open.push_back("textinput");
        } else if (dynamic_cast<LayerHostOverlay*>(node)) {
            open.push_back("overlay");
        } else if (auto* title = dynamic_cast<LayerTitle*>(node)) {
            // The title layer is no popup itself; the sprite inside it is what counts. The scale
            // is tested as well, because a sprite shrunk to 0 still passes isShown.
            if (isShown(title->getSpritePermission()) && title->getSpritePermission()->getScale() > 0)
                open.push_back("permission");
        }
    });
    return open;
}

std::string joined(const std::vector<std::string>& words, const char* empty) {
    if (words.empty()) return empty;
    std::string all;
    // The separator depends on the text so far, so the first word gets none: "store" and "toast"
    // become "store, toast".
    for (const std::string& w : words) all += (all.empty() ? "" : ", ") + w;
    return all;
}

} // namespace

std::optional<std::string> ScriptValues::read(const std::string& name, const std::string& wanted) {
    // This may be null. A dynamic_cast of null gives null, so the branches that cast the scene
    // fall through to "none" without a test of their own; the text branch has to test it before
    // walking.
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (name == "scene") return sceneName(running);
    if (name == "title") {
        auto* title = dynamic_cast<SceneTitle*>(running);
        if (!title || !title->getLayerTitle()) return std::string("none");
        return std::to_string(title->getLayerTitle()->getStateTitle());
    }
    if (name == "popup") {
        const std::vector<std::string> open = openPopUps(running);
        // Several popups can be open at once, and the wanted one need only be among them. With
        // "store" and "toast" open, a wanted "toast" gives "toast", while a wanted "quest" gives
        // "store, toast".
        for (const std::string& p : open)
            if (p == wanted) return wanted;
        return joined(open, "none");
    }
    if (name == "tab") {
        auto* menu = dynamic_cast<SceneMenu*>(running);
        if (!menu || !menu->getLayerMenu()) return std::string("none");
        return std::to_string(menu->getLayerMenu()->getMenuType());
    }
    if (name == "race") {
        static const char* const kStates[] = {"room", "ready", "start", "finish", "gameover"};
        // Stays -1 when neither race scene is running, which reads as "none" below.
        int state = -1;
        if (auto* race = dynamic_cast<SceneGame*>(running); race && race->getLayerGame())
            state = race->getLayerGame()->getRoomState();
        // The tutorial race, which stands still halfway: "pause" then.
        if (auto* tutorial = dynamic_cast<SceneTutorial*>(running); tutorial && tutorial->getLayerTutorialGame()) {
            // Comes before the room state, so a standing race reads "pause" whatever its room
            // state is.
            if (tutorial->getLayerTutorialGame()->getIsTimePose() == 0) return std::string("pause");
            state = tutorial->getLayerTutorialGame()->getRoomState();
        }
        // The range test keeps the index inside the five names: 3 gives "finish", while -1 or 5
        // gives "none".
        return std::string(state >= 0 && state <= 4 ? kStates[state] : "none");
    }
    if (name == "gold-over") {
        // A search: whether the member has more gold than the value (what a race pays is not known ahead).
        const long long gold = static_cast<long long>(UserData::getInstance()->getObjectMemberData()->getGold());
        char* end = nullptr;
        const long long floor = std::strtoll(wanted.c_str(), &end, 10);
        // Text left after the digits makes *end nonzero, so "500g" is refused. An empty value
        // needs its own test, because end then points at the terminator and looks like a full
        // parse.
        if (wanted.empty() || *end) return "gold " + std::to_string(gold) + " (the value is not a number)";
        // Strictly more is asked for: with "500" wanted, 501 gold returns "500" and 500 gold
        // returns "gold 500".
        return gold > floor ? wanted : "gold " + std::to_string(gold);
    }
    if (name == "medalbox") {
        // The medal box's stage while it is open: waiting (for the touch on the box), opening, shown.
        auto* menu = dynamic_cast<SceneMenu*>(running);
        // Only the menu scene is asked for its box; in other scenes this is null and the answer is
        // "none".
        LayerPopUpMedalBox* box =
            menu && menu->getLayerMenu() ? menu->getLayerMenu()->getLayerPopUpMedalBox() : nullptr;
        if (!box || box->getState() != LayerPopUpBase::kStateOpen) return std::string("none");
        static const char* const kStages[] = {"opening", "waiting", "shown"};
        const int stage = box->getMedalBoxState();
        // The state runs from -1 to 1, so the index is shifted by one: -1 is "opening", 0
        // "waiting" and 1 "shown".
        return std::string(stage >= -1 && stage <= 1 ? kStages[stage + 1] : "none");
    }
    // The first quest of the list in either state is the answer: ID 12 in state 2 reads "12 2".
    if (name == "quest") {
        // The member's current quest as "ID state" (state 1 under way, 2 waiting for its reward); none without.
        for (ObjectMemberQuest* quest : *UserData::getInstance()->getListMemberQuest())
            if (quest->getState() == 1 || quest->getState() == 2)
                return std::to_string(quest->getQuestID()) + " " + std::to_string(quest->getState());
        return std::string("none");
    }
    if (name == "ranking") {
        // The open ranking's board and the rows its list shows: "race 2" (the race board's arena tab and rows
        // as "race TAB ROWS") or "medal ROWS"; none when it is not open.
        auto* menu = dynamic_cast<SceneMenu*>(running);
        LayerPopUpRanking* ranking =
            menu && menu->getLayerMenu() ? menu->getLayerMenu()->getLayerPopUpRanking() : nullptr;
        if (!ranking || ranking->getState() != LayerPopUpBase::kStateOpen) return std::string("none");
        if (ranking->getRankType() == LayerPopUpRanking::kRankRace)
            return "race " + std::to_string(ranking->getTapType()) + " " +
                   std::to_string(ranking->getScrollListViewRace()->getVectorListItem().size());
        // Any board type other than the race one ends here. The number counts the list's items, so
        // an empty list reads "medal 0".
        return "medal " + std::to_string(ranking->getScrollListViewMedal()->getVectorListItem().size());
    }
    if (name == "mails") return std::to_string(UserData::getInstance()->getListMemberMail()->size());
    if (name == "tutorial") return std::to_string(UserData::getInstance()->getTutorialState());
    if (name == "tutorial-step") {
        // The overlay's step within its stage; "none" without an overlay.
        LayerTutorial* tutorial = nullptr;
        // The menu leaves out an overlay that has finished, so the answer turns to "none" there;
        // the tutorial scene hands back its stored overlay in either case.
        if (auto* menu = dynamic_cast<SceneMenu*>(running)) tutorial = menu->getLayerTutorial();
        if (auto* race = dynamic_cast<SceneTutorial*>(running)) tutorial = race->getLayerTutorial();
        return tutorial ? std::to_string(tutorial->getTutorialIndex()) : std::string("none");
    }
    if (name == "music")
        return std::string(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying() ? "on" : "off");
    if (name == "layout") {
        // "ok", or the faults of the running scene's layout (LayoutCheck), the first few of them.
        const std::vector<std::string> found = LayoutCheck::faults(running);
        if (found.empty()) return std::string("ok");
        std::string all = std::to_string(found.size()) + " layout fault" + (found.size() > 1 ? "s" : "") + ":";
        // Only the list is cut at eight; the heading keeps the full count, so ten faults read "10
        // layout faults:" with eight lines under it.
        for (size_t i = 0; i < found.size() && i < 8; ++i) all += "\n  " + found[i];
        return all;
    }
    if (name == "text") {
        // The labels shown, for the message when the one wanted is not among them.
        std::vector<std::string> shown;
        bool found = false;
        if (running)
            walk(running, [&](Node* node) {
                auto* label = dynamic_cast<engine::Label*>(node);
                // Labels without text are dropped first, so they neither match nor take up room in
                // the message.
                if (!label || label->getString().empty() || !isShown(label)) return;
                // The match is tested on every shown label, outside the cap of 12 on the next
                // line, so a wanted text on the twentieth label is still found.
                if (readsAs(label->getString(), wanted)) found = true;
                if (shown.size() < 12) shown.push_back("\"" + label->getString() + "\"");
            });
        if (found) return wanted;
        return "not shown (shown: " + joined(shown, "nothing") + ")";
    }
    // No value at all means the name is not known here, unlike "none", which is the answer of a
    // known name with nothing to report.
    return std::nullopt;
}
