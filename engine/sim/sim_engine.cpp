#include "engine/sim/sim_engine.h"

#include <json/json.h>

#include <map>
#include <sstream>

#include "platform/commonkit/message_queue.h"

namespace engine::sim {

// A bus client that stands for one engine module and hands out its API by class name.
class SimEngine::ModuleClient : public Kit::IKitMessageQueueClient {
 public:
  ModuleClient(std::string id, std::map<std::string, void*> interfaces)
      : id_(std::move(id)), interfaces_(std::move(interfaces)) {}
  void AsyncMessageReceived(const char*, Kit::IKitMessageQueueClient*, Kit::KitMQ_Msg*) override {}
  int32_t SyncMessageReceived(const char*, Kit::IKitMessageQueueClient*, Kit::KitMQ_Msg*, Kit::KitMQ_Msg*) override {
    return 0;
  }
  const char* GetClientID() override { return id_.c_str(); }
  void* QueryInterface(const char* name) override {
    if (!name) return nullptr;
    auto it = interfaces_.find(name);
    return it == interfaces_.end() ? nullptr : it->second;
  }

 private:
  std::string id_;
  std::map<std::string, void*> interfaces_;
};

bool parseScenario(const std::string& json, Scenario& out, std::string* error) {
  Json::CharReaderBuilder builder;
  Json::Value root;
  std::string errors;
  std::istringstream in(json);
  if (!Json::parseFromStream(builder, in, &root, &errors)) {
    if (error) *error = "scenario is not valid JSON: " + errors;
    return false;
  }
  if (!root.isObject()) {
    if (error) *error = "scenario must be a JSON object";
    return false;
  }
  Scenario s;
  const Json::Value& room = root["room"];
  if (!room.isNull() && !room.isObject()) {
    if (error) *error = "\"room\" must be an object";
    return false;
  }
  if (room.isMember("name")) {
    if (!room["name"].isString()) {
      if (error) *error = "\"room.name\" must be a text";
      return false;
    }
    s.roomName = room["name"].asString();
  }
  if (root.isMember("autoLogin")) {
    if (!root["autoLogin"].isBool()) {
      if (error) *error = "\"autoLogin\" must be true or false";
      return false;
    }
    s.autoLogin = root["autoLogin"].asBool();
  }
  out = std::move(s);
  return true;
}

SimEngine::SimEngine(Scenario scenario) : scenario_(std::move(scenario)) {
  ptAppClient_ = std::make_unique<ModuleClient>(
      kPTAppModuleName, std::map<std::string, void*>{{kPTAppClassName, static_cast<IMXPTAppAPI*>(this)}});
  confAppClient_ = std::make_unique<ModuleClient>(
      kConfAppModuleName, std::map<std::string, void*>{{kConfAppClassName, static_cast<IKitConfMgrAPI*>(this)}});
}

SimEngine::~SimEngine() = default;

void SimEngine::publish(Kit::IKitMessageQueueService& service) {
  service.RegisterClient(ptAppClient_.get());
  service.RegisterClient(confAppClient_.get());
}

void SimEngine::unpublish(Kit::IKitMessageQueueService& service) {
  service.UnregisterClient(ptAppClient_.get());
  service.UnregisterClient(confAppClient_.get());
}

void SimEngine::IdleProcess() { ++idleTicks_; }

}  // namespace engine::sim
