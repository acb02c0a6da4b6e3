// Step 5's form: its start from the client profile, and what a reading of
// the draft statements puts into it.
import { smeEntityTypeOf } from '../../engines/smeTriage.js';

const emptyFigures = () => ({ revenue: '', totalAssets: '', pbt: '' });

export function initialSmeForm(profile) {
  const employees = profile?.employee_count ?? 0;
  return {
    companyName: profile?.company_name ?? '',
    regNo: '',
    fye: profile?.fye_date ?? '',
    entityType: smeEntityTypeOf(profile?.entity_type),
    isDormantCy: false,
    isDormantPy: false,
    groupMember: false,
    hasPy: true,
    employees: employees > 0 ? String(employees) : '',
    cy: emptyFigures(),
    py: emptyFigures(),
  };
}

// Found figures replace typed ones; what was not found keeps its value.
function foundFigures(typed, read) {
  const next = { ...typed };
  for (const key of Object.keys(typed)) if (read?.[key]?.found) next[key] = read[key].rm;
  return next;
}

export function formWithReading(form, reading) {
  return {
    ...form,
    companyName: reading.companyName ?? form.companyName,
    regNo: reading.regNo ?? form.regNo,
    fye: reading.fyeIso ?? form.fye,
    hasPy: reading.py !== null,
    cy: foundFigures(form.cy, reading.cy),
    py: reading.py ? foundFigures(form.py, reading.py) : form.py,
  };
}
