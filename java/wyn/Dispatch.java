package wyn;

import wyn.report.AvailabilityAlertReport;
import wyn.report.AvailabilityByLocationReport;
import wyn.report.AvailabilityReport;
import wyn.report.ByUrlReport;
import wyn.report.CollectorInfoReport;
import wyn.report.ConsensusAlertReport;
import wyn.report.LocationListReport;
import wyn.report.OverviewReport;
import wyn.report.PopPageReport;
import wyn.report.ReliabilityReport;
import wyn.report.ResponseTimeReport;
import wyn.report.SegmentByLocationReport;
import wyn.report.SegmentReport;
import wyn.report.ServiceabilityReport;
import wyn.report.StreamReport;
import wyn.report.UrlListReport;

/**
 * Makes the calls of a described reply on a report object of one
 * interface: the header call, then each add-entry call, with the arguments
 * in the interface's order. One per report interface, each a loop of its
 * own, so that the JIT compiles each report's calls where they are made.
 *
 * @param <R> the report interface
 */
abstract class Dispatch<R> {
    /** The methods' names, for the trace line of one that threw. */
    final String header;
    final String entry;

    Dispatch(String header, String entry) {
        this.header = header;
        this.entry = entry;
    }

    /** Makes the calls that {@code c} describes on {@code r}. */
    abstract void calls(NativeDecoder.Calls c, R r);

    static final Dispatch<PopPageReport> POP_PAGE =
            new Dispatch<PopPageReport>("setMaxBuckets", "addPopPage") {
        @Override void calls(NativeDecoder.Calls c, PopPageReport r) {
            c.header(5);
            r.setMaxBuckets(c.s(), c.i(), c.i(), c.i(), c.i());
            while (c.entry(8)) r.addPopPage(c.s(), c.i(), c.i(), c.i(), c.i(), c.i(), c.i(), c.i());
        }
    };

    static final Dispatch<StreamReport> STREAM =
            new Dispatch<StreamReport>("setData", "addVideoEntry") {
        @Override void calls(NativeDecoder.Calls c, StreamReport r) {
            c.header(7);
            r.setData(c.s(), c.s(), c.i(), c.i(), c.i(), c.i(), c.i());
            while (c.entry(15)) {
                r.addVideoEntry(c.s(), c.s(), c.i(), c.i(), c.i(), c.i(), c.i(), c.i(), c.i(),
                        c.i(), c.i(), c.i(), c.i(), c.i(), c.i());
            }
        }
    };

    static final Dispatch<ReliabilityReport> RELIABILITY =
            new Dispatch<ReliabilityReport>("setData", "addReliabilityEntry") {
        @Override void calls(NativeDecoder.Calls c, ReliabilityReport r) {
            c.header(7);
            r.setData(c.i(), c.i(), c.i(), c.s(), c.s(), c.s(), c.s());
            while (c.entry(3)) r.addReliabilityEntry(c.s(), c.s(), c.i());
        }
    };

    static final Dispatch<AvailabilityReport> AVAILABILITY =
            new Dispatch<AvailabilityReport>("setData", "addAvailabilityEntry") {
        @Override void calls(NativeDecoder.Calls c, AvailabilityReport r) {
            c.header(6);
            r.setData(c.i(), c.i(), c.s(), c.s(), c.s(), c.s());
            while (c.entry(3)) r.addAvailabilityEntry(c.s(), c.i(), c.i());
        }
    };

    static final Dispatch<ResponseTimeReport> RESPONSE_TIME =
            new Dispatch<ResponseTimeReport>("setData", "addRsptimeEntry") {
        @Override void calls(NativeDecoder.Calls c, ResponseTimeReport r) {
            c.header(6);
            r.setData(c.i(), c.i(), c.s(), c.s(), c.s(), c.s());
            while (c.entry(6)) r.addRsptimeEntry(c.s(), c.i(), c.i(), c.i(), c.i(), c.i());
        }
    };

    static final Dispatch<ServiceabilityReport> SERVICEABILITY =
            new Dispatch<ServiceabilityReport>("setData", "addServiceabilityEntry") {
        @Override void calls(NativeDecoder.Calls c, ServiceabilityReport r) {
            c.header(7);
            r.setData(c.i(), c.i(), c.i(), c.s(), c.s(), c.s(), c.s());
            while (c.entry(4)) r.addServiceabilityEntry(c.s(), c.s(), c.i(), c.i());
        }
    };

    static final Dispatch<LocationListReport> ALL_LOCATIONS =
            new Dispatch<LocationListReport>("setData", "addLocationsEntry") {
        @Override void calls(NativeDecoder.Calls c, LocationListReport r) {
            c.header(1);
            r.setData(c.i());
            while (c.entry(1)) r.addLocationsEntry(c.s());
        }
    };

    static final Dispatch<UrlListReport> ALL_URLS =
            new Dispatch<UrlListReport>("setData", "addGetallurlsEntry") {
        @Override void calls(NativeDecoder.Calls c, UrlListReport r) {
            c.header(3);
            r.setData(c.s(), c.i(), c.i());
            while (c.entry(4)) r.addGetallurlsEntry(c.s(), c.s(), c.i(), c.i());
        }
    };

    static final Dispatch<AvailabilityAlertReport> AVAILABILITY_ALERTS =
            new Dispatch<AvailabilityAlertReport>("setData", "addAlertEntry") {
        @Override void calls(NativeDecoder.Calls c, AvailabilityAlertReport r) {
            c.header(4);
            r.setData(c.s(), c.i(), c.i(), c.i());
            while (c.entry(8)) {
                r.addAlertEntry(c.s(), c.s(), c.s(), c.s(), c.i(), c.i(), c.i(), c.i());
            }
        }
    };

    static final Dispatch<AvailabilityByLocationReport> AVAILABILITY_BY_LOCATION =
            new Dispatch<AvailabilityByLocationReport>("setData", "addUrlByLocationEntry") {
        @Override void calls(NativeDecoder.Calls c, AvailabilityByLocationReport r) {
            c.header(6);
            r.setData(c.s(), c.s(), c.s(), c.i(), c.i(), c.i());
            while (c.entry(7)) {
                r.addUrlByLocationEntry(c.s(), c.s(), c.i(), c.i(), c.i(), c.i(), c.i());
            }
        }
    };

    static final Dispatch<SegmentByLocationReport> SEGMENTS_BY_LOCATION =
            new Dispatch<SegmentByLocationReport>("setData", "addSegByLocEntry") {
        @Override void calls(NativeDecoder.Calls c, SegmentByLocationReport r) {
            c.header(5);
            r.setData(c.s(), c.s(), c.s(), c.i(), c.i());
            while (c.entry(5)) r.addSegByLocEntry(c.s(), c.s(), c.i(), c.i(), c.i());
        }
    };

    static final Dispatch<SegmentReport> SEGMENTS =
            new Dispatch<SegmentReport>("setData", "addSegmentEntry") {
        @Override void calls(NativeDecoder.Calls c, SegmentReport r) {
            c.header(7);
            r.setData(c.s(), c.s(), c.s(), c.s(), c.s(), c.i(), c.i());
            while (c.entry(5)) r.addSegmentEntry(c.s(), c.s(), c.i(), c.i(), c.i());
        }
    };

    static final Dispatch<OverviewReport> OVERVIEW = new Dispatch<OverviewReport>("setData", null) {
        @Override void calls(NativeDecoder.Calls c, OverviewReport r) {
            c.header(7);
            r.setData(c.i(), c.i(), c.i(), c.i(), c.i(), c.i(), c.i());
        }
    };

    static final Dispatch<ByUrlReport> BY_URL =
            new Dispatch<ByUrlReport>("setData", "addByURLEntry") {
        @Override void calls(NativeDecoder.Calls c, ByUrlReport r) {
            c.header(4);
            r.setData(c.s(), c.s(), c.i(), c.i());
            while (c.entry(7)) r.addByURLEntry(c.s(), c.i(), c.i(), c.i(), c.i(), c.i(), c.i());
        }
    };

    static final Dispatch<CollectorInfoReport> COLLECTOR_INFO =
            new Dispatch<CollectorInfoReport>("setData", null) {
        @Override void calls(NativeDecoder.Calls c, CollectorInfoReport r) {
            c.header(9);
            r.setData(c.s(), c.s(), c.s(), c.i(), c.i(), c.i(), c.i(), c.i(), c.i());
        }
    };

    static final Dispatch<ConsensusAlertReport> CONSENSUS_ALERTS =
            new Dispatch<ConsensusAlertReport>("setData", "addAlertEntry") {
        @Override void calls(NativeDecoder.Calls c, ConsensusAlertReport r) {
            c.header(6);
            r.setData(c.s(), c.i(), c.i(), c.i(), c.i(), c.i());
            while (c.entry(12)) {
                r.addAlertEntry(c.s(), c.s(), c.s(), c.s(), c.i(), c.i(), c.i(), c.i(), c.i(),
                        c.i(), c.i(), c.i());
            }
        }
    };
}
