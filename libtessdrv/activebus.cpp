#include "activebus.h"

#include "libtessdrv/backendchoice.h"
#include "pcidriver/pcibus.h"
#include "simdriver/simulator.h"
#include "tessbus/driverconfig.h"
#include "tessbus/statefolder.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <sys/single_threaded.h>
#include <utility>

namespace libtessdrv {

namespace {

// What a bus is built from: the backend and, for each, what it reads.
struct Wanted {
    tessbus::Backend InUse = tessbus::Backend::Simulated;
    std::optional<simdriver::Simulator::Config> Simulation;
    std::optional<pcidriver::PciScan> Pci;
    std::string TracePath;
    bool operator==(const Wanted &) const = default;
};

// The simulation's cards, state folder and trace as the environment names them.
simdriver::Simulator::Config SimulationFrom(const EnvSnapshot &Env)
{
    simdriver::Simulator::Config Config;
    Config.CardsSet = Env.IsSet(EnvSnapshot::Cards);
    Config.CardFile = Env.Value(EnvSnapshot::Cards);
    Config.StateDir = tessbus::StateDirectory(Env.Value(EnvSnapshot::StateDir),
                                              Env.Value(EnvSnapshot::XdgStateHome),
                                              Env.Value(EnvSnapshot::Home));
    Config.TracePath = Env.Value(EnvSnapshot::Trace);
    return Config;
}

Wanted Resolve(const EnvSnapshot &Env, std::string &Errors)
{
    const tessbus::ConfigEnvironment ConfigEnv{
        Env.Optional(EnvSnapshot::Config), Env.Optional(EnvSnapshot::Backend),
        Env.Optional(EnvSnapshot::XdgConfigHome), Env.Optional(EnvSnapshot::Home)};
    const std::string Root = Env.Value(EnvSnapshot::SysfsRoot);
    tessbus::DriverConfig Config;
    libtessdrv::BackendChoice Choice = libtessdrv::BackendChoice::FromEnvironment(
        ConfigEnv, Root.c_str(), Config, Errors);

    Wanted Result;
    Result.InUse = Choice.InUse;
    Result.TracePath = Env.Value(EnvSnapshot::Trace);
    if (Choice.InUse == tessbus::Backend::Pci)
        Result.Pci = std::move(Choice.Scan);
    else
        Result.Simulation = SimulationFrom(Env);
    return Result;
}

std::unique_ptr<tessbus::Bus> Build(const Wanted &What, std::string &Errors)
{
    if (What.Simulation)
        return std::make_unique<simdriver::Simulator>(*What.Simulation);
    return std::make_unique<pcidriver::PciBus>(*What.Pci, What.TracePath, Errors);
}

} // namespace

std::mutex ActiveBus::Lock;

ActiveBus::Access::Access() : Guard(Lock, std::defer_lock)
{
    if (!__libc_single_threaded)
        Guard.lock();
    Current = &Instance();
}

namespace {

// The bus in use, the environment and the wants it was built from, and the
// problems last told: one object, so that a call pays for one
// initialisation check, not one per member.
struct BusState {
    std::unique_ptr<tessbus::Bus> Current;
    EnvSnapshot Seen;
    Wanted From;
    std::string Told;
};

} // namespace

tessbus::Bus &ActiveBus::Instance()
{
    static BusState State;
    auto &[Current, Seen, From, Told] = State;
    if (Current && Seen.Current()) [[likely]]
        return *Current;
    Seen = EnvSnapshot::Take();
    std::string Errors;
    Wanted Now = Resolve(Seen, Errors);
    if (!Current || !(Now == From)) {
        // Release the old maps, files and trace before the new ones are opened.
        Current.reset();
        From = std::move(Now);
        Current = Build(From, Errors);
    }
    // Any change to the environment reads the configuration again; what it
    // found wrong is told once, not again at each reading.
    if (!Errors.empty() && Errors != Told) {
        std::fputs(Errors.c_str(), stderr);
        std::fflush(stderr);
    }
    Told = std::move(Errors);
    return *Current;
}

} // namespace libtessdrv
