import { useMemo, useState } from 'react';
import { appendLogEntry } from '../errorLog/store.js';
import { extractPdfText } from '../files/pdfText.js';
import { readSpreadsheet } from '../files/sheetReader.js';
import { PRIMARY_BUTTON } from '../ui/styles.js';
import { ACCEPTED_FILES, batchFromEntries, isAcceptedName, readIngestFile } from './ingestFiles.js';
import FileDropArea from './FileDropArea.jsx';
import { counted } from './plural.js';
import StepHeader from './StepHeader.jsx';
import { useFileQueue } from './useFileQueue.js';

const SHOWN_NAMES = 60;
const SHOWN_LINES = 40;
const KIND_LABELS = { pdf: 'PDF (heuristic text extract)', roster: 'Employee roster (EPF/SOCSO)', excel: 'Spreadsheet' };

const FILE_READERS = { readSpreadsheet, extractPdfText, logEntry: appendLogEntry };

function entryStatus(entry) {
  if (entry.error !== null) return 'failed';
  if (entry.kind === 'roster') return counted(entry.employeeNames.length, 'employee found', 'employees found');
  return `${entry.result.records.length} rows parsed`;
}

function Foldout({ summary, items }) {
  return (
    <details className="mt-1 text-xs text-slate-600">
      <summary className="cursor-pointer font-medium text-primary">{summary}</summary>
      <ul className="mt-1 max-h-48 list-disc overflow-y-auto pl-5 whitespace-pre-wrap">
        {items.map((item, index) => (
          <li key={index}>{item}</li>
        ))}
      </ul>
    </details>
  );
}

function Warnings({ texts }) {
  return texts.map((text, index) => (
    <p key={index} className="mt-1 text-xs text-amber-700">
      {text}
    </p>
  ));
}

function EntryDetails({ entry }) {
  if (entry.error !== null) {
    return <p className="mt-1 text-xs text-red-700 break-words">{entry.error}</p>;
  }
  if (entry.kind === 'roster') {
    return (
      <>
        <Warnings texts={entry.warnings} />
        {entry.employeeNames.length > 0 && (
          <Foldout summary={`Show ${entry.employeeNames.length} detected name(s)`} items={entry.employeeNames.slice(0, SHOWN_NAMES)} />
        )}
      </>
    );
  }
  const { result } = entry;
  const mapped = Object.entries(result.mappedColumns);
  return (
    <>
      {mapped.length > 0 && (
        <p className="mt-1 text-xs text-slate-600 break-words">
          Mapped: {mapped.map(([header, field]) => `${header} → ${field}`).join(' · ')}
        </p>
      )}
      {result.unmapped.length > 0 && <p className="mt-1 text-xs text-slate-500">{result.unmapped.length} column(s) not mapped</p>}
      {entry.kind === 'pdf' && entry.skippedLines.length > 0 && (
        <>
          <p className="mt-1 text-xs text-slate-500">{entry.skippedLines.length} lines not recognised</p>
          <Foldout summary="Show unparsed lines" items={entry.skippedLines.slice(0, SHOWN_LINES)} />
        </>
      )}
      <Warnings texts={result.warnings} />
    </>
  );
}

function EntryCard({ entry }) {
  const failed = entry.error !== null;
  return (
    <li className="rounded-lg border border-slate-200 bg-white p-3">
      <div className="flex flex-wrap items-baseline justify-between gap-2">
        <span className="min-w-0 font-medium break-all text-slate-800">{entry.name}</span>
        <span className="text-xs text-slate-500">{KIND_LABELS[entry.kind]}</span>
      </div>
      <p className={`text-sm font-semibold ${failed ? 'text-red-700' : 'text-emerald-700'}`}>{entryStatus(entry)}</p>
      <EntryDetails entry={entry} />
    </li>
  );
}

// Step 1: ledger files and employee rosters read on this computer into one
// batch of rows with hints for step 2.
export default function IngestStep({ onComplete, renderSidebar }) {
  const [entries, setEntries] = useState([]);
  const files = useFileQueue(
    (file) => readIngestFile(file, FILE_READERS),
    (entry) => setEntries((current) => [...current, entry]),
  );
  const parsing = files.reading;

  const batch = useMemo(() => batchFromEntries(entries), [entries]);
  const canContinue = entries.length > 0 && batch.records.length > 0 && !parsing;

  // Each entry shows as it is read.
  const readFiles = (fileList) => files.add([...fileList].filter((file) => isAcceptedName(file.name)));

  const employees = batch.hints.employee_count;

  return (
    <div className="flex flex-col gap-5">
      <StepHeader title="1 · Ingest">
        Add the client&apos;s ledger exports (Excel, CSV or PDF) and any EPF/SOCSO employee list; they are read on this
        computer and nothing is sent until you save in step 3.
      </StepHeader>

      <FileDropArea
        title="Drop ledger files here or click to choose"
        hint="Excel (.xlsx, .xls), CSV or PDF — several at once if you like."
        accept={ACCEPTED_FILES}
        multiple
        pickerLabel="Ledger files"
        parsing={parsing}
        onFiles={readFiles}
      >
        {entries.length > 0 && !parsing && (
          <p className="mt-3 text-sm text-slate-600">You can drop or pick more files to add them to this batch.</p>
        )}
      </FileDropArea>

      {entries.length > 0 && (
        <section aria-label="Files read" className="flex flex-col gap-3">
          <p className="flex flex-wrap gap-x-4 text-sm font-medium text-slate-700">
            <span>{counted(entries.length, 'file')}</span>
            <span>{batch.records.length} rows ready</span>
            {batch.duplicates > 0 && (
              <span className="text-amber-700">
                {counted(batch.duplicates, 'duplicate invoice', 'duplicate invoices')} removed
              </span>
            )}
          </p>
          <ul className="flex flex-col gap-2">
            {entries.map((entry, index) => (
              <EntryCard key={index} entry={entry} />
            ))}
          </ul>
        </section>
      )}

      {renderSidebar(
        <div className="flex flex-col gap-3 text-sm">
          <p className="text-slate-700">
            {batch.records.length > 0
              ? `${batch.records.length} rows ready — we'll ask for the client details next.`
              : 'Upload at least one file with rows to continue.'}
          </p>
          <button
            type="button"
            className={PRIMARY_BUTTON}
            disabled={!canContinue}
            onClick={() => onComplete(batch.records, batch.hints)}
          >
            Continue →
          </button>
          {batch.hints.company_name && <p className="text-slate-600">✦ Detected: {batch.hints.company_name}</p>}
          {employees !== null && <p className="text-slate-600">✦ {employees} employee(s) from EPF/SOCSO roster</p>}
        </div>,
      )}
    </div>
  );
}
