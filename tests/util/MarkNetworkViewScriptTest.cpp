// Network views are numbered 0, 1, 2, ... in scene order, kept and inactive ones included.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "util/MarkNetworkViewScript.h"

namespace {

// Loads a small scene from text, sets one node as kept and one for destruction, and compares the
// marks before and after two SetMarks calls. A view added later holds the default until the next
// call. The mark lambda finds a node by path and picks one of its views by index, which tells the
// two on Wheel apart.
TEST(MarkNetworkViewScriptTest, SetMarksNumbersEveryViewInSceneOrder) {
    Engine engine;
    engine.LoadSceneFromText("t", R"({"nodes": [
        {"name": "Kept", "components": [{"type": "MarkNetworkViewScript"}]},
        {"name": "Table", "components": [{"type": "MarkNetworkViewScript", "Mark": 9}], "children": [
            {"name": "Hidden", "active": false, "components": [{"type": "MarkNetworkViewScript"}]},
            {"name": "Wheel", "components": [{"type": "MarkNetworkViewScript"}, {"type": "MarkNetworkViewScript"}]}]},
        {"name": "Doomed", "components": [{"type": "MarkNetworkViewScript"}]}]})");
    Scene& scene = engine.ActiveScene();
    DontDestroyOnLoad(scene.Find("/Kept"));
    Destroy(scene.Find("/Doomed"));
    auto mark = [&](const char* path, size_t i = 0) {
        return engine.Find(path)->GetComponents<MarkNetworkViewScript>()[i]->Mark;
    };
    EXPECT_EQ(mark("/Table"), 9);  // from the scene
    EXPECT_EQ(mark("/Kept"), -1);

    MarkNetworkViewScript::SetMarks();
    EXPECT_EQ(mark("/Table"), 0);
    EXPECT_EQ(mark("/Table/Hidden"), 1);
    EXPECT_EQ(mark("/Table/Wheel", 0), 2);
    EXPECT_EQ(mark("/Table/Wheel", 1), 3);
    EXPECT_EQ(mark("/Kept"), 4);  // kept views follow the scene's
    // In the frame of its Destroy the node is still found by path, but numbering passes it over,
    // so Kept gets 4 and not a later number.
    EXPECT_EQ(mark("/Doomed"), -1);

    engine.RunFrame();
    Node* late = scene.CreateNode("Late");
    late->AddComponent<MarkNetworkViewScript>();
    EXPECT_EQ(late->GetComponent<MarkNetworkViewScript>()->Mark, -1);  // until numbered again
    MarkNetworkViewScript::SetMarks();
    // Late comes after Table's four views, 0 to 3, so it takes 4 and pushes Kept to 5.
    EXPECT_EQ(late->GetComponent<MarkNetworkViewScript>()->Mark, 4);
    EXPECT_EQ(mark("/Kept"), 5);
}

}  // namespace
