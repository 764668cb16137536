/*
 * Replaces log4cxx's self-configuration with a fresh repository that is marked configured, sets
 * QPStdLogger to INFO, and optionally reads the file named by FO_LOG_CONFIG. installLogging runs
 * install once. configureLoggingFrom installs first, clears the current configuration, restores
 * the defaults and reads the given file. On failure it clears again, so the defaults stay in
 * place. readConfiguration checks the path with stat before log4cxx sees it and picks the XML or
 * properties reader by suffix.
 */
#include "fohost/utils/LoggingConfiguration.h"

#include <log4cxx/hierarchy.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/propertyconfigurator.h>
#include <log4cxx/spi/defaultrepositoryselector.h>
#include <log4cxx/xml/domconfigurator.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace utils {

namespace {

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void applyDefaultLevels()
{
    log4cxx::Logger::getLogger("QPStdLogger")->setLevel(log4cxx::Level::getInfo());
}

bool readConfiguration(const std::string& path, std::string& error)
{
    struct stat info {};
    // stat follows symlinks; a missing path, folder, FIFO or device is refused before log4cxx
    // tries to read it.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "the logging configuration " + path + " is not a readable file";
        return false;
    }
    const log4cxx::spi::ConfigurationStatus status = endsWith(path, ".xml")
        ? log4cxx::xml::DOMConfigurator::configure(path)
        : log4cxx::PropertyConfigurator::configure(log4cxx::File(path));
    if (status == log4cxx::spi::ConfigurationStatus::Configured)
        return true;
    error = "the logging configuration " + path + " could not be read";
    return false;
}

void install()
{
    log4cxx::spi::LoggerRepositoryPtr repository = log4cxx::Hierarchy::create();
    // Marking the repository configured before any logger is fetched stops log4cxx from running
    // its default configuration on it.
    repository->setConfigured(true);
    log4cxx::LogManager::setRepositorySelector(
        std::make_shared<log4cxx::spi::DefaultRepositorySelector>(repository), nullptr);
    // Defaults are set first, so they still hold when no file is named or the file fails.
    applyDefaultLevels();
    const char* path = std::getenv(kLogConfigVariable);
    // An unset or empty variable keeps the defaults without printing a message.
    if (!path || !*path)
        return;
    std::string error;
    if (!readConfiguration(path, error))
        std::fprintf(stderr, "%s (%s); logging keeps its default\n", error.c_str(), kLogConfigVariable);
}

} // namespace

void installLogging()
{
    // The function-local static's initialiser runs install exactly once, even with concurrent
    // first calls; the comma operator turns the void call into a bool.
    static const bool installed = (install(), true);
    (void)installed;
}

bool configureLoggingFrom(const std::string& path, std::string& error)
{
    installLogging();
    // The reset drops appenders and levels from any earlier configuration, so the file replaces it
    // rather than adding to it. The defaults go back on before the file, so the file can override
    // them.
    log4cxx::LogManager::resetConfiguration();
    applyDefaultLevels();
    if (readConfiguration(path, error))
        return true;
    // A file that fails may have been partly applied, so the configuration is cleared once more.
    log4cxx::LogManager::resetConfiguration();
    applyDefaultLevels();
    return false;
}

} // namespace utils
