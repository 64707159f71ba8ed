#pragma once
// Sets (or unsets) one environment variable for as long as the object lives,
// then puts back exactly what was there: a variable that was unset is unset
// again, not left empty.

#include <QByteArray>
#include <QtGlobal>

#include <optional>

class ScopedEnv {
public:
    // Value nullopt unsets the variable.
    ScopedEnv(const char *Name, std::optional<QByteArray> Value)
        : FName(Name), FSaved(Current(Name))
    {
        Set(Value);
    }
    ~ScopedEnv() { Set(FSaved); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

    void Set(const std::optional<QByteArray> &Value) const
    {
        if (Value)
            qputenv(FName, *Value);
        else
            qunsetenv(FName);
    }

private:
    static std::optional<QByteArray> Current(const char *Name)
    {
        if (!qEnvironmentVariableIsSet(Name))
            return std::nullopt;
        return qgetenv(Name);
    }

    const char *FName;
    std::optional<QByteArray> FSaved;
};
