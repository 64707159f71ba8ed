// The one source of the target that builds the Qt Core libraries' precompiled headers.
