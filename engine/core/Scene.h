#pragma once
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene: its name and its root objects in order.
class Scene {
public:
    explicit Scene(std::string name) : mName(std::move(name)) {}
    const std::string& name() const { return mName; }
    const std::vector<GameObject*>& rootObjects() const { return mRoots; }
    bool isLoaded() const { return mLoaded; }

private:
    friend class World;
    friend class SceneManager;
    std::string mName;
    std::vector<GameObject*> mRoots;
    bool mLoaded = true;
};

} // namespace engine
