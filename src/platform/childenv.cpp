#include "platform/childenv.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace platform {

namespace {
const char* const kFallback = "C.UTF-8";
}

std::string ctype_locale(const QProcessEnvironment& env) {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QString v = env.value(name);
        if (!v.isEmpty()) return v.toStdString();
    }
    return {};
}

bool installed_locale(const std::string& name) {
    locale_t l = ::newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (l == static_cast<locale_t>(nullptr)) return false;
    ::freelocale(l);
    return true;
}

bool utf8_locale(const std::string& name) {
    if (name.empty()) return false;
    locale_t l = ::newlocale(LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (l == static_cast<locale_t>(nullptr)) return false;
    const char* set = ::nl_langinfo_l(CODESET, l);
    const bool utf8 = set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
    ::freelocale(l);
    return utf8;
}

QProcessEnvironment child_environment(QProcessEnvironment env) {
    const std::string own = ctype_locale(env);
    const bool utf8 = utf8_locale(own);
    // LC_ALL overrides every other setting: it is the one to keep or replace.
    if (!env.value("LC_ALL").isEmpty()) {
        if (!utf8) env.insert("LC_ALL", kFallback);
        return env;
    }
    // A program that cannot set one of its locale settings keeps the C locale
    // for all of them, so every setting named must be an installed locale.
    bool all_installed = true;
    for (const char* var : {"LANG", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES",
                            "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"}) {
        const std::string v = env.value(var).toStdString();
        if (!v.empty() && !installed_locale(v)) all_installed = false;
    }
    if (all_installed) {
        // Only the character set changes; the user's language stays.
        if (!utf8) env.insert("LC_CTYPE", kFallback);
    } else {
        env.insert("LC_ALL", QString::fromStdString(utf8 ? own : std::string(kFallback)));
    }
    return env;
}

void c_numbers() {
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace platform
