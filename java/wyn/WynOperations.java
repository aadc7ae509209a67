package wyn;

import java.io.IOException;
import java.util.Objects;
import java.util.Spliterator;
import java.util.Spliterators;
import java.util.concurrent.CompletableFuture;
import java.util.stream.Stream;
import java.util.stream.StreamSupport;

import wyn.report.ReportType;
import wyn.result.ListResult;
import wyn.result.ResultCollector;

/**
 * What a front end asks the monitoring server, as {@link WynClient} answers
 * it: for code that takes its client as this interface, so that its unit
 * tests can hand it a test double instead of a server (docs/java.md shows
 * one).
 *
 * <p>An implementation provides {@link #fetchInto(Report, Request, Object)},
 * {@link #perform(Request)}, {@link #exchange(byte[])} and {@link #close()};
 * the other methods have default implementations in terms of them, which
 * {@link WynClient} replaces with its own. A test double that feeds the
 * report object the calls a reply would make gets typed results from
 * {@link #fetch(ResultType, Request)}, {@link #pages} and
 * {@link #fetchAsync(ResultType, Request)} as they are.
 *
 * <p>This interface grows only by default methods: a method added in a
 * later version has a default implementation, so that a class that
 * implements it compiles and runs unchanged.
 */
public interface WynOperations extends AutoCloseable {

    /**
     * Asks for one page of a report and decodes it into the caller's own
     * report object, which receives the header call and one call per entry
     * before this method returns.
     *
     * @param <R> the report interface of the type
     * @param type the report type, for instance {@link Report#RESPONSE_TIME}
     * @param request the request, of the same report type
     * @param report the report object
     * @throws WynException when the server or the library says no, the
     *     client is busy or closed: see {@link WynClient}
     * @throws IOException when the exchange fails otherwise
     * @throws IllegalArgumentException when the request is of another type
     *     or the type calls no report method
     */
    <R> void fetchInto(Report<R> type, Request request, R report) throws IOException;

    /**
     * Sends a request of a type whose reply calls no report method (2, 10,
     * 11 and 19) and returns when the server has done what was asked.
     *
     * @param request the request
     * @throws WynStatusException when the server refuses
     * @throws IOException when the exchange fails otherwise
     * @throws IllegalArgumentException when the type's reply calls a report
     *     method
     */
    void perform(Request request) throws IOException;

    /**
     * Sends a request message as it is and returns the whole reply, framed
     * by its length word and not decoded.
     *
     * @param request the request message, as {@link Request#build()} makes it
     * @return the whole reply, its length word included
     * @throws IOException when the exchange fails
     */
    byte[] exchange(byte[] request) throws IOException;

    /**
     * Ends the exchanges under way and refuses new ones; calling it again
     * does nothing.
     */
    @Override
    void close();

    /**
     * Asks for one page of a report and returns it as an immutable result.
     * By default, {@link #fetchInto(Report, Request, Object)} into the type's
     * collector.
     *
     * @param <R> the report interface of the type
     * @param <T> the result class
     * @param type the report type with its result, for instance
     *     {@link ResultType#RESPONSE_TIME}
     * @param request the request, of the same report type
     * @return the result
     * @throws IOException as {@link #fetchInto(Report, Request, Object)} says
     * @throws IllegalArgumentException when the request is of another type
     */
    default <R, T> T fetch(ResultType<R, T> type, Request request) throws IOException {
        Objects.requireNonNull(type, "type");
        ResultCollector<R, T> collector = type.collector();
        fetchInto(type.report(), request, collector.report());
        return collector.result();
    }

    /**
     * Asks for one page of a report without waiting for it: the future
     * completes with the result, or exceptionally with the exception
     * {@link #fetch(ResultType, Request)} would throw as its cause.
     *
     * <p>By default the exchange runs on the calling thread, and the future
     * is complete when this method returns: for an implementation without
     * threads of its own, such as a test double. {@link WynClient} runs it
     * on its executor instead.
     *
     * @param <R> the report interface of the type
     * @param <T> the result class
     * @param type the report type with its result
     * @param request the request, of the same report type; its fields are
     *     read before this method returns
     * @return the future result
     * @throws IllegalArgumentException when the request is of another type
     */
    default <R, T> CompletableFuture<T> fetchAsync(ResultType<R, T> type, Request request) {
        Objects.requireNonNull(type, "type");
        WynClient.checkType(request, type.type());
        CompletableFuture<T> result = new CompletableFuture<>();
        try {
            result.complete(fetch(type, request));
        } catch (IOException e) {
            result.completeExceptionally(e);
        }
        return result;
    }

    /**
     * Every page of a report, from the page the request names on, each page
     * asked for with {@link #fetch(ResultType, Request)} when the stream
     * reaches it; see {@link WynClient#pages}.
     *
     * @param <T> the result class
     * @param type the report type with its result
     * @param request the request of the first page; its fields are copied
     *     now
     * @param maxPages the most pages to ask for, at least 1
     * @return a sequential, lazy stream of the pages
     * @throws IllegalArgumentException when the request is of another type,
     *     or {@code maxPages} is below 1
     */
    default <T extends ListResult<?>> Stream<T> pages(ResultType<?, T> type, Request request, int maxPages) {
        Objects.requireNonNull(type, "type");
        WynClient.checkType(request, type.type());
        if (maxPages < 1) throw new IllegalArgumentException("maxPages " + maxPages + " is below 1");
        return StreamSupport.stream(Spliterators.spliteratorUnknownSize(
                new Pages<>(this, type, request.copy(), maxPages), Spliterator.ORDERED | Spliterator.NONNULL),
                false);
    }

    /**
     * Adds a URL to those the server monitors for a user (report type 10).
     *
     * @param user the user, at most 32 bytes in modified UTF-8
     * @param url the URL, at most 256 bytes in modified UTF-8
     * @throws WynStatusException when the server refuses
     * @throws IOException as {@link #perform(Request)} says
     */
    default void addUrl(String user, String url) throws IOException {
        perform(Wyn.request(ReportType.ADD_URL).user(user).url(url));
    }

    /**
     * Removes a URL from those the server monitors for a user (report type 11).
     *
     * @param user the user, at most 32 bytes in modified UTF-8
     * @param url the URL, at most 256 bytes in modified UTF-8
     * @throws WynStatusException when the server refuses
     * @throws IOException as {@link #perform(Request)} says
     */
    default void removeUrl(String user, String url) throws IOException {
        perform(Wyn.request(ReportType.REMOVE_URL).user(user).url(url));
    }

    /**
     * Removes a user (report type 19).
     *
     * @param user the user, at most 32 bytes in modified UTF-8
     * @throws WynStatusException when the server answers with a status reply
     * @throws IOException as {@link #perform(Request)} says
     */
    default void removeUser(String user) throws IOException {
        perform(Wyn.request(ReportType.REMOVE_USER).user(user));
    }
}
