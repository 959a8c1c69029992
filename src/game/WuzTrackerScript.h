#pragma once
// The usage tracker the game reports a few events to. It records nothing: the calls are kept
// so that the game's reports have a place to go should a tracker ever be wanted.
#include <map>
#include <string>

#include "platform/core/Component.h"

template <class T>
class FieldTable;

class WuzTrackerScript : public Component {
public:
    static void Describe(FieldTable<WuzTrackerScript>& f);

    std::string AndroidAppID;
    std::string IPhoneAppID;
    bool DontTrackInEditorFlag = true;
    // The first tracker; its node survives scene changes.
    static inline Ref<WuzTrackerScript> msSingleton;

    static void StartSession() {}
    static void LogEvent(const std::string& /*name*/) {}
    static void LogEvent(const std::string& /*name*/, bool /*isTimed*/) {}
    static void LogEvent(const std::string& /*name*/, const std::string& /*paramName*/,
                         const std::string& /*param*/) {}
    static void LogEvent(const std::string& /*name*/, const std::string& /*paramName*/,
                         const std::string& /*param*/, bool /*isTimed*/) {}
    static void LogEvent(const std::string& /*name*/, const std::map<std::string, std::string>& /*param*/) {}
    static void LogEvent(const std::string& /*name*/, const std::map<std::string, std::string>& /*param*/,
                         bool /*isTimed*/) {}
    static void EndTimedEvent(const std::string& /*name*/) {}

    void Awake() override;
    void OnDestroy() override;
};
