import { useCallback, useState } from 'react';
import { createPortal } from 'react-dom';
import { estimateFye } from '../engines/ledger/batch.js';
import { SECONDARY_BUTTON } from '../ui/styles.js';
import ClientDetailsStep from './ClientDetailsStep.jsx';
import IngestStep from './IngestStep.jsx';
import ReportStep from './report/ReportStep.jsx';
import ReviewStep from './review/ReviewStep.jsx';
import SmeTriageStep from './sme/SmeTriageStep.jsx';
import StepList from './StepList.jsx';
import { BACK_LABELS } from './wizard.js';
import WorkspaceSidebar from './WorkspaceSidebar.jsx';

// The five-step working area: the current step's screen in the main column
// and the sidebar beside it. Its data (wizard) and the diagnostics counts are
// held by the shell, so they outlive the view; each opening of a step mounts
// the step afresh. A step puts its own sidebar content into the slot through
// renderSidebar, so the slot empties whenever the step changes.
export default function AuditWizard({ wizard, dispatch, webDeploy, diagnostics }) {
  const [slot, setSlot] = useState(null);
  const slotRef = useCallback((element) => setSlot(element), []);
  const renderSidebar = useCallback((content) => (slot ? createPortal(content, slot) : null), [slot]);

  const { step, records, hints, profile } = wizard;
  let current = null;
  if (step === 'ingest') {
    current = <IngestStep renderSidebar={renderSidebar} onComplete={(rows, batchHints) => dispatch({ type: 'ingested', records: rows, hints: batchHints })} />;
  } else if (step === 'details') {
    current = (
      <ClientDetailsStep
        renderSidebar={renderSidebar}
        initial={{ ...hints, fye_date: estimateFye(records) }}
        onComplete={(nextProfile) => dispatch({ type: 'profiled', profile: nextProfile })}
      />
    );
  } else if (step === 'review') {
    current = <ReviewStep renderSidebar={renderSidebar} profile={profile} records={records} />;
  } else if (step === 'report') {
    current = <ReportStep renderSidebar={renderSidebar} profile={profile} />;
  } else if (step === 'sme') {
    current = <SmeTriageStep renderSidebar={renderSidebar} profile={profile} />;
  }

  const back = BACK_LABELS[step] && (
    <button type="button" className={SECONDARY_BUTTON} onClick={() => dispatch({ type: 'back' })}>
      ← {BACK_LABELS[step]}
    </button>
  );

  return (
    <div className="flex min-h-0 flex-1">
      <main aria-label="Working area" className="min-w-0 flex-1 overflow-y-auto p-6">
        <div key={wizard.opened}>{current}</div>
      </main>
      <WorkspaceSidebar
        steps={<StepList current={step} data={wizard} onOpen={(key) => dispatch({ type: 'open', step: key })} />}
        slot={<div ref={slotRef} />}
        back={back}
        webDeploy={webDeploy}
        diagnostics={diagnostics}
      />
    </div>
  );
}
