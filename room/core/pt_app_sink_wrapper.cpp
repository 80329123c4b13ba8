#include "room/core/pt_app_sink_wrapper.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>

#include "platform/commonkit/logging.h"
#include "room/core/loader.h"

JPPTAppSinkWrapper* JPPTAppSinkWrapper::getInstance() {
  static auto* instance = new JPPTAppSinkWrapper();
  return instance;
}

void JPPTAppSinkWrapper::initPTLoader() {
  LOG_INFO_LINE << "JPPTSinkAppEventWrapper::initPTLoader()";
  JPLoader::initPTLoader();
}

void JPPTAppSinkWrapper::initModule() {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::initModule()";
  if (auto* loader = JPLoader::sharedInstance()) loader->initModule();
}

void JPPTAppSinkWrapper::destroyUI() {
  LOG_INFO_LINE << "JPPTAppSinkWrapper::destroyUI()";
  if (auto* loader = JPLoader::sharedInstance()) loader->cleanUp();
}

void JPPTAppSinkWrapper::showUI(int32_t showFlag, int32_t uiType) {
  if (auto* loader = JPLoader::sharedInstance()) loader->showPTUI(showFlag, uiType);
}

std::string JPPTAppSinkWrapper::currentCountryCode() {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) {
      locale = v;
      break;
    }
  }
  if (!locale) return {};
  std::string text(locale);
  // language[_TERRITORY][.codeset][@modifier]
  auto underscore = text.find('_');
  if (underscore == std::string::npos) return {};
  auto end = text.find_first_of(".@", underscore + 1);
  return text.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
}

int JPPTAppSinkWrapper::getLocale() {
  std::string country = currentCountryCode();
  std::transform(country.begin(), country.end(), country.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return country == "CN" || country == "CHN" ? 1 : 0;
}
