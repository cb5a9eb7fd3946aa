// A session manager with one client, driven by signals, for testing how the
// program answers a desktop session: SIGUSR1 asks the client to save its
// state while the session goes on (a checkpoint), SIGRTMIN starts a logout
// that is cancelled once the client has saved, SIGUSR2 tells it to die.
// Prints what it hears, one line each, to standard output:
//   SESSION_MANAGER=<address for the client>
//   registered
//   restart-style-hint <n>      (as the client sets it)
//   save-yourself-done <0|1>
//   logout-cancelled
//   closed

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The handler does nothing but set these three flags; the loop in main sends the messages, since
// calling into SMlib or printf from a signal handler is not allowed. Signals of one kind that
// arrive before the loop looks count as one.
volatile sig_atomic_t checkpointAsked = 0;
volatile sig_atomic_t logoutAsked = 0;
volatile sig_atomic_t dieAsked = 0;
// Set when a client registers, not when it connects, and null again once it is gone. Every send in
// main tests it first.
SmsConn client = nullptr;
bool cancelLogoutWhenSaved = false;

void onSignal(int number)
{
    // SIGRTMIN falls to the last branch. That is enough because main installs this handler for
    // just these three signals.
    if (number == SIGUSR1)
        checkpointAsked = 1;
    else if (number == SIGUSR2)
        dieAsked = 1;
    else
        logoutAsked = 1;
}

Bool acceptAnyHost(char *)
{
    return True;
}

// Answers with a freshly generated ID whatever previous ID the client offers, and from here on the
// signals have a client to act on.
Status registerClient(SmsConn connection, SmPointer, char *)
{
    client = connection;
    const Status status = SmsRegisterClientReply(connection, SmsGenerateClientID(connection));
    std::printf("registered\n");
    return status;
}

// The callback owns what it is handed: each property is freed in the loop, whether it was printed
// or not, and then the array that held them.
void setProperties(SmsConn, SmPointer, int count, SmProp **properties)
{
    for (int i = 0; i < count; ++i) {
        // The hint's value is a single byte, so it is read as an unsigned char and not as an int.
        if (std::strcmp(properties[i]->name, SmRestartStyleHint) == 0 && properties[i]->num_vals == 1)
            std::printf("restart-style-hint %d\n", *static_cast<unsigned char *>(properties[i]->vals[0].value));
        SmFreeProperty(properties[i]);
    }
    std::free(properties);
}

// Ends the save that main began. After SIGRTMIN the flag is set, so the client hears that the
// shutdown is cancelled; the flag is cleared first, so a later SIGUSR1 save ends with the plain
// save-complete message.
void saveYourselfDone(SmsConn connection, SmPointer, Bool success)
{
    std::printf("save-yourself-done %d\n", success ? 1 : 0);
    if (cancelLogoutWhenSaved) {
        cancelLogoutWhenSaved = false;
        SmsShutdownCancelled(connection);
        std::printf("logout-cancelled\n");
    } else {
        SmsSaveComplete(connection);
    }
}

void closeConnection(SmsConn connection, SmPointer, int count, char **reasons)
{
    std::printf("closed\n");
    SmFreeReasons(count, reasons);
    // The ICE connection is closed when its end of file is read.
    SmsCleanUp(connection);
    client = nullptr;
}

void ignoreInteractRequest(SmsConn, SmPointer, int) {}
void ignoreInteractDone(SmsConn, SmPointer, Bool) {}
void ignoreSaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
// Unlike its neighbours this one does reply: a client that asks for a second phase waits for this
// message before it finishes saving.
void ignorePhase2Request(SmsConn connection, SmPointer)
{
    SmsSaveYourselfPhase2(connection);
}
void ignoreDeleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}
void answerNoProperties(SmsConn connection, SmPointer)
{
    SmsReturnProperties(connection, 0, nullptr);
}

// SMlib calls this when a client opens the session protocol on a connection. A callback counts
// only if its bit is in the mask, so a new one needs both; returning nonzero accepts the client.
Status newClient(SmsConn, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = ignoreInteractRequest;
    callbacks->interact_done.callback = ignoreInteractDone;
    callbacks->save_yourself_request.callback = ignoreSaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = ignorePhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = ignoreDeleteProperties;
    callbacks->get_properties.callback = answerNoProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
        | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
        | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
        | SmsGetPropertiesProcMask;
    return 1;
}

} // namespace

int main()
{
    // Into a pipe stdout would be fully buffered, and a test waiting for a line would not see it
    // until much later.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    char error[256] = "";
    if (!SmsInitialize("zadarid-test", "1", newClient, nullptr, acceptAnyHost, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int listenerCount = 0;
    IceListenObj *listeners = nullptr;
    if (!IceListenForConnections(&listenerCount, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    // The hook given to SmsInitialize covers the session protocol; the ICE connection beneath it
    // is authenticated separately, through each listener.
    for (int i = 0; i < listenerCount; ++i)
        IceSetHostBasedAuthProc(listeners[i], acceptAnyHost);
    std::printf("SESSION_MANAGER=%s\n", IceComposeNetworkIdList(listenerCount, listeners));

    sigset_t blocked, during;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigaddset(&blocked, SIGUSR2);
    sigaddset(&blocked, SIGRTMIN);
    // Blocked here, the signals get through only inside ppoll, which swaps in the mask saved in
    // `during`. One that arrives after the flags are tested therefore stays pending and interrupts
    // ppoll at once, instead of being missed until some other event. The saved mask must itself
    // leave them unblocked.
    sigprocmask(SIG_BLOCK, &blocked, &during);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigaction(SIGUSR1, &action, nullptr);
    sigaction(SIGUSR2, &action, nullptr);
    sigaction(SIGRTMIN, &action, nullptr);

    std::vector<IceConn> connections;
    for (;;) {
        // Without a client the flag stays set, so a signal sent too early is acted on as soon as
        // one registers.
        if (checkpointAsked && client) {
            checkpointAsked = 0;
            SmsSaveYourself(client, SmSaveLocal, False, SmInteractStyleNone, False);
            // The loop is about to sleep without a time limit, so anything still buffered has to
            // go out now.
            IceFlush(SmsGetIceConnection(client));
        }
        if (logoutAsked && client) {
            logoutAsked = 0;
            // Set before the request goes out, for saveYourselfDone to find when the client's
            // answer is processed.
            cancelLogoutWhenSaved = true;
            SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
            IceFlush(SmsGetIceConnection(client));
        }
        // The client is not forgotten here: it stays set until it closes its connection or the
        // connection breaks.
        if (dieAsked && client) {
            dieAsked = 0;
            SmsDie(client);
            IceFlush(SmsGetIceConnection(client));
        }
        std::vector<pollfd> watched;
        for (int i = 0; i < listenerCount; ++i)
            watched.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        for (IceConn connection : connections)
            watched.push_back({IceConnectionNumber(connection), POLLIN, 0});
        if (ppoll(watched.data(), watched.size(), nullptr, &during) < 0)
            continue; // a signal: act on it above
        for (int i = 0; i < listenerCount; ++i) {
            if (!(watched[i].revents & POLLIN))
                continue;
            IceAcceptStatus status;
            if (IceConn connection = IceAcceptConnection(listeners[i], &status))
                connections.push_back(connection);
        }
        std::vector<IceConn> open;
        for (size_t i = 0; i < connections.size(); ++i) {
            IceConn connection = connections[i];
            if (watched[listenerCount + i].revents & (POLLIN | POLLHUP | POLLERR)) {
                // Runs the callbacks above, so `client` may be set or cleared by the time this
                // returns.
                if (IceProcessMessages(connection, nullptr, nullptr) != IceProcessMessagesSuccess) {
                    // Covers a client that vanished without saying goodbye. After a proper close,
                    // closeConnection has already cleared `client`, so "closed" is not printed
                    // twice. The session layer is cleaned up first because it still uses the ICE
                    // connection closed below.
                    if (client && SmsGetIceConnection(client) == connection) {
                        std::printf("closed\n");
                        SmsCleanUp(client);
                        client = nullptr;
                    }
                    // Otherwise closing would first negotiate with a peer that can no longer
                    // answer.
                    IceSetShutdownNegotiation(connection, False);
                    IceCloseConnection(connection);
                    continue;
                }
                // A connection is accepted before its handshake is done, and processing messages
                // carries that on. A handshake that failed shows up here, while one still pending
                // is kept.
                if (IceConnectionStatus(connection) == IceConnectRejected
                    || IceConnectionStatus(connection) == IceConnectIOError) {
                    IceCloseConnection(connection);
                    continue;
                }
            }
            open.push_back(connection);
        }
        connections = open;
    }
}
