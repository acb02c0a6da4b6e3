import { useState } from 'react';
import { saveAuditPdfFile } from '../../api/reports.js';
import { SAMPLE_REPORT, renderComplianceReportPdf } from '../../engines/complianceReportPdf.js';
import { smeMoney } from '../../engines/smeTriage.js';
import Card from '../../ui/Card.jsx';
import { ErrorBox } from '../../ui/Notices.jsx';
import { PRIMARY_BUTTON } from '../../ui/styles.js';
import { useAction } from '../../ui/useAction.js';

// The last block of step 5: one fixed report from the built-in sample
// engagement, exported through the save dialog to check the whole path from
// drawing a PDF to a saved file.
export default function ComplianceReportCard() {
  const [savedPath, setSavedPath] = useState('');
  const action = useAction('sme');

  const exportReport = () =>
    action.run(async () => {
      setSavedPath('');
      setSavedPath(await saveAuditPdfFile(SAMPLE_REPORT.fileName, await renderComplianceReportPdf()));
    });

  return (
    <Card title="Final compliance report (milestone verification)">
      <p className="text-sm text-slate-700">
        <span className="font-semibold">{SAMPLE_REPORT.companyName}</span> · {SAMPLE_REPORT.entityType} · FYE 31 Dec 2025 · PBT{' '}
        {smeMoney(SAMPLE_REPORT.pbtCents, { gap: true })}
      </p>
      <p className="mt-1 text-sm text-slate-600">
        — renders the assessment PDF and exports it via the native Save dialog as{' '}
        <span className="font-mono text-xs break-all">{SAMPLE_REPORT.fileName}</span>
      </p>
      <div className="mt-3">
        <button type="button" className={PRIMARY_BUTTON} disabled={action.busy} onClick={exportReport}>
          {action.busy ? 'Generating…' : 'Export Final Audit Report'}
        </button>
      </div>
      <div className="mt-3 flex flex-col gap-2">
        {savedPath && <p className="text-sm break-all text-emerald-700">Saved: {savedPath}</p>}
        <ErrorBox text={action.error} />
      </div>
    </Card>
  );
}
