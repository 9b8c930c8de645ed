// Chart data gathering (see chartdata.h).
#include "charts/chartdata.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>

#include "actions/recordsets.h"
#include "core/datetext.h"
#include "core/numtext.h"
#include "charts/chartkeys.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "formula/valueformat.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/fieldplan.h"
#include "records/fieldvalues.h"
#include "records/ruleeval.h"
#include "records/rulesets.h"

namespace {

// The argument table's first size; it grows when more keys come.
constexpr size_t kFirstArgSlots = 501;
// The most intervals a user-range date chart shows.
constexpr int32_t kMaxRangeIntervals = 513;



// The first failure wins: a text already in ErrText gives true and is not overwritten, so it
// passes unchanged through the later stages, which call this before doing anything else.
bool refuse(ChartData& data, bool refused, const char* text) {
    if (!data.ErrText.empty()) return true;
    if (refused) data.ErrText = text;
    return refused;
}

std::string storedDateText(const QDate& d) { return ieDateText(d.year(), d.month(), d.day()); }

// Pads with zeros on the left, 7 at width 2 becoming 07, and leaves longer numbers whole. The
// fixed width lets date prefixes compare as plain text in date order.
std::string digits(int value, int width) {
    std::string s = std::to_string(value);
    return s.size() < static_cast<size_t>(width) ? std::string(static_cast<size_t>(width) - s.size(), '0') + s : s;
}

// The date's 8-character sort prefix for the interval.
std::string datePrefix(const QDate& d, int16_t interval) {
    // Dates of one interval must give one prefix, so months and years are pinned to a middle day:
    // 2024-03-02 gives 20240315 by month and 20240615 by year. finishUserRange compares its range
    // with that middle day.
    switch (interval) {
        case 0: return digits(d.year(), 4) + digits(d.month(), 2) + digits(d.day(), 2);
        case 1: return digits(d.year(), 4) + digits(d.month(), 2) + "15";
        case 2: return digits(d.year(), 4) + "0615";
        // Qt numbers Monday 1 to Sunday 7, so Sunday gives 7 % 7 + 1 = 1 and Monday 2. The zeros
        // fill the prefix to the 8 characters that afterPrefix cuts off.
        default: return std::to_string(d.dayOfWeek() % 7 + 1) + "0000000";  // Sunday is 1
    }
}

// Grows the argument table and every data set's slots to hold slot.
void growArgTable(ChartData& data, size_t slot) {
    if (slot < data.ArgKeys.size()) return;
    // Doubling keeps growth rare while arguments arrive one at a time: slot 501 on a table of 501
    // gives max(502, 1002) = 1002. The data sets grow along, so a slot number stays usable in all
    // of them.
    const size_t size = std::max(slot + 1, data.ArgKeys.size() * 2);
    data.ArgKeys.resize(size);
    data.Order.resize(size);
    for (ChartDataSet& ds : data.DS) {
        ds.Values.resize(size, 0.0);
        ds.Counts.resize(size, 0.0);
    }
}

// A slot outside the set's values reads as 0, so callers need no range check of their own.
double valueAt(const ChartDataSet& ds, int32_t slot) {
    return slot >= 0 && static_cast<size_t>(slot) < ds.Values.size() ? ds.Values[static_cast<size_t>(slot)] : 0.0;
}

// Order maps a shown position to a slot, and ArgKeys is indexed by slot. There is no range check:
// position must be at least 0 and below ArgN.
const std::string& keyAt(const ChartData& data, int32_t position) {
    return data.ArgKeys[static_cast<size_t>(data.Order[static_cast<size_t>(position)])];
}

// A date key's label: the key after its 8-character prefix.
std::string afterPrefix(const std::string& key) { return key.size() > 8 ? key.substr(8) : std::string(); }

void keepLongest(ChartData& data, const std::string& label) {
    if (label.size() > data.LongestLabel.size()) data.LongestLabel = label;
}

// Keeps the first MaxVal arguments in their sorted order and folds the rest into one last entry
// labelled with OtherText. Needs ArgN above 0, which cdFinishData ensures.
void finishNotDate(const std::string& def, ChartData& data) {
    data.ArgLen = std::max(0, cdNum(def, "cd_arglen"));
    data.MaxVal = std::max(0, cdNum(def, "cd_maxval"));
    // With 10 arguments and a MaxVal of 4, keep is 5: positions 0 to 3 stand for themselves and
    // the fifth entry collects positions 4 to 9. With MaxVal at 10 or more all 10 stay and there
    // is no collecting entry.
    const int32_t keep = data.MaxVal < data.ArgN ? data.MaxVal + 1 : data.ArgN;
    for (int32_t k = 0; k < data.DSN; ++k) {
        std::vector<double>& out = data.FinalDS[static_cast<size_t>(k)].Values;
        const ChartDataSet& ds = data.DS[static_cast<size_t>(k)];
        out.assign(static_cast<size_t>(keep), 0.0);
        for (int32_t p = 0; p < keep; ++p) out[static_cast<size_t>(p)] = valueAt(ds, data.Order[static_cast<size_t>(p)]);
        // Position keep - 1 was already copied above, so the sum starts at keep; starting one
        // earlier would count that argument twice.
        for (int32_t q = keep; q < data.ArgN; ++q)
            out[static_cast<size_t>(keep - 1)] += valueAt(ds, data.Order[static_cast<size_t>(q)]);
    }
    data.FinalLabels.assign(static_cast<size_t>(keep), std::string());
    for (int32_t p = 0; p < keep; ++p) {
        std::string label = p >= data.MaxVal ? data.OtherText : keyAt(data, p);
        // The dot comes on top of the limit: with an ArgLen of 5, Martin becomes Marti. with six
        // characters.
        if (label.size() > static_cast<size_t>(data.ArgLen))
            label = label.substr(0, static_cast<size_t>(data.ArgLen)) + ".";
        // Taken after the cut, because the drawing measures the room for the labels with
        // LongestLabel and needs the text as shown.
        keepLongest(data, label);
        data.FinalLabels[static_cast<size_t>(p)] = std::move(label);
    }
    data.FinalN = keep;
}

// Picks the intervals whose key prefix lies between the two dates, ends included. It relies on
// cdOrderArguments having sorted a date chart by ascending key.
void finishUserRange(ChartData& data) {
    // A range end that is no date leaves that side open.
    const std::optional<QDate> fromDate = glReadDate(data.DateFrom);
    const std::optional<QDate> toDate = glReadDate(data.DateTo);
    const std::string from = fromDate ? datePrefix(*fromDate, 0) : std::string();
    // The open ends are plain text bounds: an empty string sorts before any prefix, and 99999999
    // sorts after the prefix of any four-digit year.
    const std::string to = toDate ? datePrefix(*toDate, 0) : std::string("99999999");
    data.ArgLen = 1000;
    data.MaxVal = 1000;
    data.FinalLabels.clear();
    for (ChartDataSet& f : data.FinalDS) f.Values.clear();
    int32_t n = 0;
    for (int32_t p = 0; p < data.ArgN && n < kMaxRangeIntervals; ++p) {
        const std::string& key = keyAt(data, p);
        const std::string prefix = key.substr(0, 8);
        // Weekday prefixes such as 20000000 are not dates, so interval 3 takes no part in the
        // range test. A month counts as inside when its 15th is: a range starting on 2024-03-20
        // leaves out March, whose prefix is 20240315.
        if ((prefix < from || prefix > to) && data.DateInterval != 3) {
            // The keys ascend, so once one lies past the end no later one can fall inside.
            if (prefix > to) break;
            continue;
        }
        std::string label = afterPrefix(key);
        keepLongest(data, label);
        data.FinalLabels.push_back(std::move(label));
        // Labels and the values of each data set grow together, one entry per kept interval, so
        // that an index means the same interval in all of them.
        for (int32_t k = 0; k < data.DSN; ++k)
            data.FinalDS[static_cast<size_t>(k)].Values.push_back(
                valueAt(data.DS[static_cast<size_t>(k)], data.Order[static_cast<size_t>(p)]));
        ++n;
    }
    data.RangeEmpty = n == 0;
    // An empty range still yields one blank label with a zero per data set, so the drawing has a
    // point to work on; RangeEmpty tells this apart from a real zero.
    if (n == 0) {
        data.FinalLabels.assign(1, std::string());
        for (ChartDataSet& f : data.FinalDS) f.Values.assign(1, 0.0);
        n = 1;
    }
    data.DateIntervalN = n;
    data.FinalN = n;
}

void finishRecent(const std::string& def, ChartData& data) {
    data.DateIntervalN = std::max(1, cdNum(def, "cd_date_intervaln"));
    data.ArgLen = 1000;
    data.MaxVal = 1000;
    // The keys ascend, so skipping from the front leaves the latest ones: 40 arguments and 30
    // wanted intervals skip 10 and show positions 10 to 39. With fewer arguments than wanted, the
    // lower bound 0 keeps them all. Intervals without a record have no argument, so they are not
    // counted.
    const auto skip = static_cast<int32_t>(glClamp(static_cast<double>(data.ArgN - data.DateIntervalN), 0, 10000));
    const int32_t keep = data.ArgN - skip;
    for (int32_t k = 0; k < data.DSN; ++k) {
        std::vector<double>& out = data.FinalDS[static_cast<size_t>(k)].Values;
        out.assign(static_cast<size_t>(keep), 0.0);
        for (int32_t p = 0; p < keep; ++p)
            out[static_cast<size_t>(p)] =
                valueAt(data.DS[static_cast<size_t>(k)], data.Order[static_cast<size_t>(skip + p)]);
    }
    data.FinalLabels.assign(static_cast<size_t>(keep), std::string());
    for (int32_t p = 0; p < keep; ++p) {
        std::string label = afterPrefix(keyAt(data, skip + p));
        keepLongest(data, label);
        data.FinalLabels[static_cast<size_t>(p)] = std::move(label);
    }
    data.FinalN = keep;
}

// Whether field fieldId of form is a text or number field (an element of
// kind text, "ttype" 0 or 5), whose value for calculations is its stored
// text read as a number.
bool plainNumberField(const FormRec& form, int32_t fieldId) {
    for (const ElementRec& el : neFormElements(form))
        if (el.id == fieldId) {
            if (el.kind != ekText) return false;
            const int32_t type = ParGetNum(el.props, "ttype");
            return type == 0 || type == 5;
        }
    // An id the form does not have also gives false, which sends cdFillValues through the general
    // reading of field values.
    return false;
}

}  // namespace

bool cdIsDateChart(const std::string& def) {
    const int32_t type = cdNum(def, "cd_type");
    return cdNum(def, "cd_date") == 1 && type != 4 && type != 1;
}

// The stage passed in is the last one still valid: 3 on finished data runs stages 4, 5 and 6 again
// and keeps the loaded records and their filter flags. The order is fixed, since each stage works
// on what the one before left in data.
void cdPrepareChartData(const std::string& def, ChartData& data, const VarFrame& frame, const RecordRec& record,
                   int16_t stage) {
    // Sample data hold no loaded records to restart from, so the stage falls to 0 and the
    // conditions below run everything again.
    if (data.IsSample) data.Stage = 0;
    if (stage < 1 || data.Stage < 1) cdInitData(def, data, frame);
    if (stage < 2 || data.Stage < 2) cdLoadRecords(def, data, record);
    if (stage < 3 || data.Stage < 3) cdFilterRecords(def, data, record);
    if (stage < 4 || data.Stage < 4) cdFillValues(def, data);
    if (stage < 5 || data.Stage < 5) cdOrderArguments(def, data);
    if (stage < 6 || data.Stage < 6) cdFinishData(def, data);
    if (data.ErrText.empty()) return;
    // Copied first because cdDemoData goes through cdInitData, which clears both error texts.
    const std::string failure = data.ErrText;
    cdDemoData(def, data);
    data.SampleErrText = failure;
    // Set only after the sample data are built, since cdFinishData ends by clearing the flag. The
    // next call sees it and gathers from the start.
    data.IsSample = true;
}

void cdInitData(const std::string& def, ChartData& data, const VarFrame& frame) {
    data.DSN = std::max(0, cdNum(def, "cd_ds_n"));
    data.DS.assign(static_cast<size_t>(data.DSN) + 1, ChartDataSet{});
    data.VarCtx = frame;
    data.ErrText.clear();
    data.SampleErrText.clear();
    data.Stage = 1;
    data.UseUserRange = false;
    data.IsSample = false;
    data.RangeEmpty = false;
    const QDate today = QDate::currentDate();
    // Only an empty end gets a default, the last 30 days up to today, so dates already chosen
    // survive another initialisation.
    if (data.DateFrom.empty()) data.DateFrom = storedDateText(today.addDays(-30));
    if (data.DateTo.empty()) data.DateTo = storedDateText(today);
}

void cdLoadRecords(const std::string& def, ChartData& data, const RecordRec& record) {
    if (refuse(data, data.Stage == 0, "Data for chart not inited")) return;
    for (int32_t i = 0; i < data.DSN; ++i) {
        ChartDataSet& ds = data.DS[static_cast<size_t>(i)];
        ds.FormID = cdNum(def, cdDsKey("cd_ds_form", i));
        // The index is kept for cdFillValues, which looks the form up in FormsTable without a
        // check; -1 must therefore end the gathering here.
        ds.FormI = frFormIndex(ds.FormID);
        if (ds.FormI == -1) {
            data.ErrText = glMsgArg(txtGet(kChartDataErrors, 0), i + 1);
            return;
        }
        const std::string source = ParGet(def, cdDsKey("cd_ds_src", i));
        // A data set with the same source as the one before borrows its records instead of loading
        // them again. OwnerI is copied, not set to i - 1, so three equal sources in a row all
        // point at the first set, the one that holds the records. The forms may differ, as
        // cdFilterRecords tests the form per data set.
        if (i > 0 && source == ParGet(def, cdDsKey("cd_ds_src", i - 1))) {
            ds.Recs.clear();
            const ChartDataSet& before = data.DS[static_cast<size_t>(i - 1)];
            ds.OwnerI = before.OwnerI;
            ds.RecN = before.RecN;
            ds.NoRecs = before.NoRecs;
            continue;
        }
        ds.OwnerI = static_cast<int16_t>(i);
        bbResolveRecordSet(source, record, data.VarCtx, ds.RecIDs, ds.RecN);
        ds.NoRecs = ds.RecN <= 0;
        if (ds.NoRecs) {
            ds.Recs.clear();
            continue;
        }
        // Records held from an earlier gathering keep their memory: each is
        // loaded over in place, its texts reusing what they hold. A record
        // open for editing comes back as a handle that sets only its id,
        // form and folder: that one is loaded into a fresh record.
        ds.Recs.resize(static_cast<size_t>(ds.RecN) + 1);
        // Resizing down keeps old contents: going from 10 records to 5 leaves the old sixth record
        // in the extra last place, so that place is blanked.
        ds.Recs.back() = RecordRec{};
        for (int32_t j = 0; j < ds.RecN; ++j) {
            const int32_t id = ds.RecIDs[static_cast<size_t>(j)];
            RecordRec& rec = ds.Recs[static_cast<size_t>(j)];
            neLoadAdRec(id, rec, false, false);
            if (rec.editSlot != -1) {
                rec = RecordRec{};
                neLoadAdRec(id, rec, false, false);
            }
        }
    }
    data.Stage = 2;
}

// Fills one Pass flag per record for each data set. The flags belong to the set while the records
// may belong to another one, so sets sharing a source can filter it differently.
void cdFilterRecords(const std::string& def, ChartData& data, const RecordRec& record) {
    if (refuse(data, data.Stage < 2, "Records not inited")) return;
    for (int32_t i = 0; i < data.DSN; ++i) {
        ChartDataSet& ds = data.DS[static_cast<size_t>(i)];
        if (ds.NoRecs) continue;
        const std::vector<RecordRec>& recs = data.DS[static_cast<size_t>(ds.OwnerI)].Recs;
        ds.Pass.assign(static_cast<size_t>(ds.RecN) + 1, 0);
        const std::optional<RuleSet> rules = frRuleSetFromText(ParGet(def, cdDsKey("cd_ds_filter", i)));
        // Without a readable rule set, or with a ruleCount below 2, only the form decides which
        // records pass.
        if (!rules || rules->ruleCount < 2) {
            for (int32_t j = 0; j < ds.RecN; ++j)
                ds.Pass[static_cast<size_t>(j)] = recs[static_cast<size_t>(j)].formId == ds.FormID;
            continue;
        }
        const CompiledRuleSet compiled = adCompileRuleSet(*rules, record, {}, false, data.VarCtx, false);
        // A filter that does not compile ends the stage without a text; the
        // next stage refuses.
        if (compiled.errorFlag != 0) return;
        for (int32_t j = 0; j < ds.RecN; ++j) {
            const RecordRec& rec = recs[static_cast<size_t>(j)];
            // The form is compared first, so the rules run only on records of the data set's own
            // form.
            ds.Pass[static_cast<size_t>(j)] = rec.formId == ds.FormID && adMatchRules(rec, compiled, data.VarCtx);
        }
    }
    data.Stage = 3;
}

// Must run before the first cdAddValue of a gathering: it empties the argument table and sets the
// operation, interval and label format that cdAddValue works with.
void cdReadDataParams(const std::string& def, ChartData& data) {
    data.ArgN = 0;
    data.MaxValue = 0;
    data.ArgKeys.assign(kFirstArgSlots, std::string());
    data.ArgIndex.clear();
    data.DateKeys.clear();
    data.Order.assign(kFirstArgSlots, 0);
    for (size_t i = 0; i < data.DS.size(); ++i) {
        ChartDataSet& ds = data.DS[i];
        ds.Values.assign(kFirstArgSlots, 0.0);
        ds.Counts.assign(kFirstArgSlots, 0.0);
        ds.Op = static_cast<int16_t>(cdNum(def, cdDsKey("cd_ds_op", static_cast<int32_t>(i))));
    }
    data.ChartType = static_cast<int16_t>(cdNum(def, "cd_type"));
    data.IsDateChart = cdIsDateChart(def);
    data.DateInterval = static_cast<int16_t>(cdNum(def, "cd_date_interval"));
    std::string format = ParGet(def, "cd_date_format");
    // The label is part of a date's key, so it must not tell apart two dates of one interval. With
    // a day left in a month format, 2024-03-02 and 2024-03-20 would become two arguments; hence d
    // is removed for months, and d and m for years.
    switch (data.DateInterval) {
        case 0:
            if (format.empty()) format = "yyyy-mm-dd";
            break;
        case 1:
            if (format.empty()) format = "mmm, yyyy";
            glReplace(format, "d", "");
            break;
        case 2:
            if (format.empty()) format = "yyyy";
            glReplace(format, "d", "");
            glReplace(format, "m", "");
            break;
        case 3:
            if (format.empty()) format = "dddd";
            break;
        default: break;
    }
    data.DateFormat = format;
}

// All data sets share one table of arguments: a text seen in any of them keeps its slot for the
// others, so equal slots can be drawn side by side.
void cdAddValue(ChartData& data, int32_t ds, std::string_view text, double value) {
    std::string key(text);
    if (data.IsDateChart) {
        // Records share few dates: each text's key is worked out once.
        auto known = data.DateKeys.find(key);
        // Texts that are no date are remembered too, with an empty key, so they are not parsed
        // again.
        if (known == data.DateKeys.end()) {
            const std::optional<QDate> date = glReadDate(text);
            std::string dateKey;  // empty: no date
            // The key is the sort prefix followed by the label, which afterPrefix later takes out
            // again. Weekdays ignore the stored format, as a day number in it would split one
            // weekday into several arguments. With an interval outside 0 to 3 the text itself is
            // the key.
            if (date && data.DateInterval >= 0 && data.DateInterval <= 3)
                dateKey = datePrefix(*date, data.DateInterval) +
                          tfFormatValue(storedDateText(*date),
                                        data.DateInterval == 3 ? std::string_view("dddd") : data.DateFormat);
            else if (date)
                dateKey = key;
            known = data.DateKeys.emplace(key, std::move(dateKey)).first;
        }
        if (known->second.empty()) return;
        key = known->second;
    }
    bool isNew = false;
    int32_t slot = 0;
    if (const auto it = data.ArgIndex.find(key); it != data.ArgIndex.end()) {
        slot = it->second;
    } else {
        slot = data.ArgN;
        growArgTable(data, static_cast<size_t>(slot));
        // The key is copied here before the next line moves it into the index.
        data.ArgKeys[static_cast<size_t>(slot)] = key;
        data.ArgIndex.emplace(std::move(key), slot);
        ++data.ArgN;
        isNew = true;
    }
    ChartDataSet& set = data.DS[static_cast<size_t>(ds)];
    if (set.Values.size() <= static_cast<size_t>(slot)) {
        set.Values.resize(data.ArgKeys.size(), 0.0);
        set.Counts.resize(data.ArgKeys.size(), 0.0);
    }
    double& v = set.Values[static_cast<size_t>(slot)];
    switch (set.Op) {
        // Operation 3, the average, adds up like a sum here; cdFillValues divides by the counts
        // once all records of the set are in.
        case 0: case 3: v += value; break;
        case 1: if (isNew || value < v) v = value; break;
        case 2: if (isNew || value > v) v = value; break;
        default: break;
    }
    set.Counts[static_cast<size_t>(slot)] += 1;
    if (v > data.MaxValue) data.MaxValue = v;
}

void cdFillValues(const std::string& def, ChartData& data) {
    if (refuse(data, data.Stage < 3, "Records not filled")) return;
    cdReadDataParams(def, data);
    int64_t passed = 0;
    const int16_t argFormat = data.IsDateChart ? -1 : 0;
    for (int32_t i = 0; i < data.DSN; ++i) {
        ChartDataSet& ds = data.DS[static_cast<size_t>(i)];
        if (ds.NoRecs) continue;
        // The records come from the owner, but the Pass flags, form and fields are the data set's
        // own.
        const std::vector<RecordRec>& recs = data.DS[static_cast<size_t>(ds.OwnerI)].Recs;
        const int32_t arg = cdNum(def, cdDsKey("cd_ds_arg", i));
        const int32_t val = cdNum(def, cdDsKey("cd_ds_val", i));
        // The argument's shown value planned once for the data set's form.
        const FormRec& form = FormsTable[static_cast<size_t>(ds.FormI)];
        const FieldValuePlan plan = adPlanFieldValue(form, arg, argFormat);
        const bool plainValue = val >= 1 && plainNumberField(form, val);
        std::string argument;
        for (int32_t j = 0; j < ds.RecN; ++j) {
            if (!ds.Pass[static_cast<size_t>(j)]) continue;
            ++passed;
            const RecordRec& rec = recs[static_cast<size_t>(j)];
            adPlannedFieldValue(rec, plan, argument);
            // Without a value field each record weighs 1, so summing gives the number of records
            // per argument.
            double value = 1.0;
            if (val >= 1) {
                // A text or number field's value for calculations is its
                // stored text read as a number, unless the record goes
                // through the general path's own bookkeeping.
                value = plainValue && adPlannedRecordDirect(rec, ds.FormID)
                            ? ccVal(adRawNumberText(adGetData(rec, val), false))
                            : ccVal(adGetFieldValue(rec, val, -1, -1, std::string()));
            }
            cdAddValue(data, i, argument, value);
        }
        if (ds.Op == 3)
            for (int32_t k = 0; k < data.ArgN; ++k)
                if (ds.Counts[static_cast<size_t>(k)] > 0) ds.Values[static_cast<size_t>(k)] /= ds.Counts[static_cast<size_t>(k)];
    }
    data.Stage = 4;
    // Text 1 stands for no record passing the filters, text 2 for records that passed without
    // giving an argument. The latter needs a date chart, since otherwise even an empty text counts
    // as an argument.
    if (data.ArgN == 0) data.ErrText = txtGet(kChartDataErrors, passed == 0 ? 1 : 2);
    // The drawing turns this number into text to measure the axis labels, so stray decimals from
    // adding doubles would widen the margin.
    data.MaxValue = vbRoundTo(data.MaxValue, 2);
}

void cdOrderArguments(const std::string& def, ChartData& data) {
    if (refuse(data, data.Stage < 4 || data.ArgN == 0, "Records not filtered")) return;
    bool descending = cdNum(def, "cd_orderza") == 1;
    int32_t by = cdNum(def, "cd_order");
    // Both ways of finishing a date chart depend on ascending keys: the user range stops at the
    // first key past its end, and the recent view takes the last ones.
    if (data.IsDateChart) {
        descending = false;
        by = -1;
    }
    // An order naming no data set keeps the arguments as collected.
    if (by < -2 || by >= data.DSN) by = -2;
    if (by == -2) {
        for (int32_t p = 0; p < data.ArgN; ++p) data.Order[static_cast<size_t>(p)] = p;
    } else {
        SortKeyTable keys(1);
        keys[0].reserve(static_cast<size_t>(data.ArgN));
        // Row p of the sort table is slot p, so the sorted index can be copied into Order as it
        // is.
        for (int32_t p = 0; p < data.ArgN; ++p)
            keys[0].push_back(by == -1 ? data.ArgKeys[static_cast<size_t>(p)]
                                       : glSortKey(vbCStr(valueAt(data.DS[static_cast<size_t>(by)], p)), kSortNumber));
        std::vector<int32_t> index;
        txtSortIndex(keys, data.ArgN, index, 1, {descending});
        std::copy(index.begin(), index.end(), data.Order.begin());
    }
    // A user range applies only to a date chart; cdFinishData picks its way of finishing by this
    // flag.
    data.UseUserRange = cdNum(def, "cd_date_user") == 1 && !data.IsSample && data.IsDateChart;
    data.Stage = 5;
}

void cdFinishData(const std::string& def, ChartData& data) {
    if (refuse(data, data.Stage < 5, "Records not sorted")) return;
    if (data.ArgN == 0) return;
    // The finished values go into separate sets, in shown order. The gathered ones stay indexed by
    // slot, so ordering and finishing can be repeated without collecting again.
    data.FinalDS.assign(static_cast<size_t>(data.DSN), ChartDataSet{});
    // keepLongest only replaces a label with a longer one, so a longer label from an earlier run
    // would otherwise stay.
    data.LongestLabel.clear();
    data.OtherText = ParGet(def, "cd_other");
    if (!data.IsDateChart)
        finishNotDate(def, data);
    else if (data.UseUserRange)
        finishUserRange(data);
    else
        finishRecent(def, data);
    data.IsSample = false;
    data.Stage = 6;
}

void cdDemoData(const std::string& def, ChartData& data) {
    cdInitData(def, data, VarFrame{});
    // Lets the ordering stage accept the data although no records were loaded; that stage and the
    // last one then set 5 and 6 as usual.
    data.Stage = 10;
    const int32_t stored = std::max(0, cdNum(def, "cd_ds_n"));
    // A definition with a single data set is shown with two in the sample.
    const int32_t n = stored == 1 ? 2 : stored;
    data.DSN = n;
    data.DS.assign(static_cast<size_t>(n) + 1, ChartDataSet{});
    cdReadDataParams(def, data);
    // Other charts use the four names below, so m must not exceed 4 for them; a date chart makes 1
    // to 6 points and does not touch the names.
    const int32_t m = data.IsDateChart ? static_cast<int32_t>(glClamp(cdNum(def, "cd_date_intervaln"), 1, 6)) : 4;
    static const char* const kNames[] = {"Tom", "Bill", "Mary", "Martin"};
    const QDateTime now = QDateTime::currentDateTime();
    for (int32_t k = 0; k < n; ++k) {
        for (int32_t j = 0; j < m; ++j) {
            // A fixed formula, so the sample looks the same on each drawing. Results lie between 3
            // and 13: the first point is |sin 3| * 10 + 3 = 4.4, rounded to 4.
            const double value = vbRound(std::fabs(std::sin(2.3 * k + 3 + 1.5 * j)) * 10 + 3);
            std::string text;
            if (data.IsDateChart) {
                QDate d = now.date();
                // Steps back by the chart's own interval, so that the points fall into different
                // months, years or days instead of adding up under one key.
                if (data.DateInterval == 1)
                    d = d.addMonths(-j);
                else if (data.DateInterval == 2)
                    d = d.addYears(-j);
                else
                    d = d.addDays(-j);
                const QTime t = now.time();
                text = storedDateText(d) + " " + ieTimeText(t.hour(), t.minute(), t.second());
            } else {
                text = kNames[j];
            }
            cdAddValue(data, k, text, value);
        }
    }
    cdOrderArguments(def, data);
    cdFinishData(def, data);
}
