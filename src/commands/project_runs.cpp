#include "commands/project_runs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <fstream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string_view>
#include <thread>
#include <utility>

namespace calv {

TCliSession::TCliSession(TDataModuleSettings settings, std::ostream *messages)
    : dm(std::move(settings), ui), installer(dm) {
    const TAString loading = dm.LoadReferenceData();
    if (!messages)
        return;
    for (const auto &m : dm.StartupMessages())
        *messages << "calvane-cli: " << m << "\n";
    for (const auto &m : loading)
        *messages << "calvane-cli: " << m << "\n";
    // A list read on first use tells what it could not read when it meets it.
    dm.SetLateLoadHandler(
        [messages](const std::string &m) { *messages << "calvane-cli: " << m << "\n"; });
}

std::optional<std::vector<std::string>> ReadProjectList(const std::string &fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::string> projects;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos)
            projects.push_back(line);
    }
    if (in.bad())
        return std::nullopt;
    return projects;
}

namespace {

struct TPrinted {
    int Status = 0;
    std::string Out;
    std::string Err;
};

int RunOne(TdmCalvane &dm, const std::string &project, const TProjectRun &run, std::ostream &out,
           std::ostream &err) {
    return run.Command == TCliCommand::Calc ? RunCalc(dm, project, run.Options, out, err)
                                            : RunCheck(dm, project, out, err, run.Options.Report);
}

// The data module of one thread. What a project brings stays in its overlay, which goes when the
// project is closed, so the next project sees the library alone.
class TWorker {
public:
    explicit TWorker(const TDataModuleSettings &settings) : m_settings(settings) {}
    TWorker(const TDataModuleSettings &settings, std::ostream &messages) : m_settings(settings) {
        m_session = std::make_unique<TCliSession>(m_settings, &messages);
    }

    // One project of many, its output kept until its turn to be printed; the project is closed
    // afterwards so that only one is held at a time.
    TPrinted Capture(const std::string &project, const TProjectRun &run) {
        TPrinted printed;
        std::ostringstream out, err;
        try {
            if (!m_session) {
                // The same files as the first session read: their messages were printed once.
                m_session = std::make_unique<TCliSession>(m_settings, nullptr);
            }
            printed.Status = RunOne(m_session->dm, project, run, out, err);
            m_session->dm.CloseProject(false);
        } catch (const std::exception &e) {
            err << "calvane-cli: " << e.what() << '\n';
            printed.Status = 1;
            m_session.reset();
        }
        printed.Out = std::move(out).str();
        printed.Err = std::move(err).str();
        return printed;
    }

    TdmCalvane &FirstModule() { return m_session->dm; }

private:
    const TDataModuleSettings &m_settings;
    std::unique_ptr<TCliSession> m_session;
};

// Every line with the project's column in front; headers: the first line and every line after a
// blank one are header lines, whose column is named "Project". Blank lines stay blank.
void PrintWithColumn(std::string_view text, const std::string &project, bool headers,
                     std::ostream &out) {
    bool header = headers;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty()) {
            out << '\n';
            header = headers;
            continue;
        }
        out << (header ? std::string_view("Project") : std::string_view(project)) << '\t' << line
            << '\n';
        header = false;
    }
}

// The projects handed out one by one to the threads; their output printed by the calling thread
// in the order given, as soon as every project before it is printed.
class TProjectQueue {
public:
    TProjectQueue(const TProjectRun &run, std::ostream &out, std::ostream &err)
        : m_run(run), m_out(out), m_err(err), m_done(run.Projects.size()) {}

    // Calculates projects until none is left; the calling thread also prints what is ready.
    void Work(TWorker &worker, bool prints) {
        for (;;) {
            const std::size_t i = m_next.fetch_add(1);
            if (i >= m_run.Projects.size())
                break;
            TPrinted printed = worker.Capture(m_run.Projects[i], m_run);
            {
                const std::lock_guard lock(m_mutex);
                m_done[i] = std::move(printed);
            }
            m_ready.notify_all();
            if (prints)
                PrintReady(false);
        }
    }

    // Prints what is ready in order; waiting: until every project is printed.
    void PrintReady(bool waiting) {
        std::unique_lock lock(m_mutex);
        while (m_printed < m_done.size()) {
            if (!m_done[m_printed]) {
                if (!waiting)
                    return;
                m_ready.wait(lock, [&] { return m_done[m_printed].has_value(); });
            }
            TPrinted printed = std::move(*m_done[m_printed]);
            m_done[m_printed].reset();
            const std::string &project = m_run.Projects[m_printed];
            ++m_printed;
            lock.unlock();
            PrintWithColumn(printed.Out, project, m_run.Command == TCliCommand::Calc, m_out);
            PrintWithColumn(printed.Err, project, false, m_err);
            m_status = std::max(m_status, printed.Status);
            lock.lock();
        }
    }

    int Status() const { return m_status; }

private:
    const TProjectRun &m_run;
    std::ostream &m_out;
    std::ostream &m_err;
    std::atomic<std::size_t> m_next{0};
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::optional<TPrinted>> m_done;
    std::size_t m_printed = 0;
    int m_status = 0;
};

} // namespace

int RunProjects(const TDataModuleSettings &given, const TProjectRun &run, std::ostream &out,
                std::ostream &err) {
    if (run.Projects.size() == 1) {
        TWorker first(given, err);
        return RunOne(first.FirstModule(), run.Projects.front(), run, out, err);
    }
    // Many projects pay the start-up once: the lists are read whole, so that what they cannot
    // read is told once, at the start, whichever project needs it. No user file is written, so
    // that a project's entries stay its own.
    TDataModuleSettings settings = given;
    settings.ReferenceDataOnFirstUse = false;
    settings.WriteUserFiles = false;
    TWorker first(settings, err);
    // Every thread reads the library the first one loaded.
    settings.Library = first.FirstModule().Library();
    TProjectQueue queue(run, out, err);
    const std::size_t threads =
        std::min(static_cast<std::size_t>(std::max(run.Jobs, 1)), run.Projects.size());
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back([&queue, &settings] {
            TWorker own(settings);
            queue.Work(own, false);
        });
    queue.Work(first, true);
    queue.PrintReady(true);
    for (std::thread &helper : helpers)
        helper.join();
    return queue.Status();
}

} // namespace calv
