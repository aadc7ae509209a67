import java.nio.charset.StandardCharsets;

import wyntest.TestReply;

/**
 * The request record that buildWYNRequest must return, or null for a refusal,
 * from the documented request layouts: 32 bytes for types 1 to 3, 368 for
 * 8 to 11 and 19, 580 for the others; texts as their modified UTF-8 bytes in
 * a zero-filled record; a null text, a type outside 1 to 21 or a carried text
 * longer than its field (counted in modified UTF-8 bytes) refused.
 */
final class RequestOracle {
    private RequestOracle() {}

    private static final String[] NAMES = {null, "POP_PAGE_REPORT", "POP_AUDIOREPORT", "POP_VIDEOREPORT",
            "RELABL_REPORT", "AVALBL_REPORT", "AV_RESPTIME_REP", "SVCABL_REPORT", "WYNH_GETALLLOCS",
            "WYNH_GETALLURLS", "WYNH_ADD_URLS", "WYNH_REM_URLS", "ALERT_REPORT", "AVA_LOC_REPORT", "AVA_LOC_REPORT",
            "SEG_RT_LOC_REP", "SEG_RT_REP", "OVERVIEW_REPORT", "USER_URLS_REPRT", "WYNH_REM_USER", "COLLECTOR_INFO",
            "BUS_ALERTS_REP"};

    // Report request (580 bytes); its first 32 bytes are the short form.
    private static final int SCROLL_AMOUNT = 20;
    private static final int CONTINUE_IDX = 24;
    private static final int USER = 28;
    private static final int LOCATION = 60;
    private static final int URL = 316;
    private static final int REPORT_PARAM = 576;
    // Management request (368 bytes).
    private static final int M_USER = 20;
    private static final int M_ENTRY_CT = 52;
    private static final int M_USER_SCOPE = 64;
    private static final int M_URL = 68;

    static int messageLength(int type) {
        if (type >= 1 && type <= 3) return 32;
        if (type >= 8 && type <= 11 || type == 19) return 368;
        return 580;
    }

    static byte[] expect(int type, int continueIdx, int scrollAmount, int reportParam, String location, String url,
            String user) {
        if (location == null || url == null || user == null || type < 1 || type > 21) return null;
        final byte[] loc = TextRules.modifiedUtf8(location);
        final byte[] u = TextRules.modifiedUtf8(url);
        final byte[] usr = TextRules.modifiedUtf8(user);
        final int size = messageLength(type);
        final TestReply r = new TestReply(size);
        final String name = String.format("%-15s", NAMES[type]);
        r.raw(4, name.getBytes(StandardCharsets.US_ASCII));
        if (size == 368) {
            final boolean carriesUrl = type == 10 || type == 11;
            if (usr.length > 32 || carriesUrl && u.length > 256) return null;
            r.raw(M_USER, usr).i32(M_ENTRY_CT, 1);
            if (type == 8 || type == 9) r.i32(M_USER_SCOPE, user.equals("sysadmin") ? 1 : 2);
            if (carriesUrl) r.raw(M_URL, u);
            return r.bytes();
        }
        r.i32(SCROLL_AMOUNT, scrollAmount).i32(CONTINUE_IDX, continueIdx);
        if (size == 32) return r.bytes();

        final boolean all = type == 4 || type == 7 || type >= 13 && type <= 16 || type == 5 || type == 6;
        final boolean carriesUser = all || type == 12 || type == 17 || type == 18 || type == 21;
        final boolean carriesLocation = (all || type == 18)
                && !((type == 5 || type == 6) && location.equals("NOLOCATION"));
        final boolean carriesUrl = (all || type == 12 || type == 21)
                && !((type == 12 || type == 21) && url.equals("NOURL"));
        final boolean carriesParam = type != 12;
        if (carriesUser && usr.length > 32 || carriesLocation && loc.length > 256 || carriesUrl && u.length > 260) {
            return null;
        }
        if (carriesUser) r.raw(USER, usr);
        if (carriesLocation) r.raw(LOCATION, loc);
        if (carriesUrl) r.raw(URL, u);
        if (carriesParam) r.i32(REPORT_PARAM, reportParam);
        return r.bytes();
    }
}
