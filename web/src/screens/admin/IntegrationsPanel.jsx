import { useEffect, useId, useRef, useState } from 'react';
import { aiGroqComplete, aiHfInfer, aiStabilityText2image } from '../../api/ai.js';
import { settingsGet, settingsSet } from '../../api/settings.js';
import Card from '../../ui/Card.jsx';
import { SelectField, TextAreaField, TextField } from '../../ui/Field.jsx';
import { ActionNotices } from '../../ui/Notices.jsx';
import { INPUT_CLASS, PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../ui/styles.js';
import { useAction } from '../../ui/useAction.js';
import {
  GROQ_MODELS,
  INTEGRATION_SETTINGS,
  PLAYGROUND_DEFAULTS,
  STORED_MARK,
  isSecretKey,
  isStoredSecret,
} from './integrationSettings.js';

// The last playground answer: a text, or an image as an object URL of its PNG
// bytes, revoked once another answer replaces it or the panel closes.
function useLastResult() {
  const [result, setResult] = useState(null);
  const imageUrl = result?.kind === 'image' ? result.url : null;
  useEffect(() => (imageUrl ? () => URL.revokeObjectURL(imageUrl) : undefined), [imageUrl]);
  return [result, setResult];
}

function pngUrl(bytes) {
  return URL.createObjectURL(new Blob([Uint8Array.from(bytes)], { type: 'image/png' }));
}

function SettingField({ setting, value, stored, busy, onChange, onSave }) {
  const id = useId();
  const secret = isSecretKey(setting.key);
  const canSave = !busy && !(secret && value === '');
  return (
    <form
      onSubmit={(event) => {
        event.preventDefault();
        if (canSave) onSave();
      }}
      className="flex min-w-0 flex-col gap-1"
      data-setting={setting.key}
      data-stored={secret ? String(stored) : undefined}
    >
      <label htmlFor={id} className="text-sm font-medium text-slate-700">
        {setting.label}
      </label>
      <div className="flex gap-2">
        <input
          id={id}
          type={secret ? 'password' : 'text'}
          placeholder={secret && stored ? STORED_MARK : setting.hint}
          aria-describedby={`${id}-hint`}
          value={value}
          onChange={(e) => onChange(e.target.value)}
          autoComplete={secret ? 'new-password' : 'off'}
          spellCheck={false}
          className={`${INPUT_CLASS} min-w-0 flex-1`}
        />
        <button type="submit" aria-label={`Save ${setting.label}`} disabled={!canSave} className={SECONDARY_BUTTON}>
          Save
        </button>
      </div>
      <span id={`${id}-hint`} className="text-xs text-slate-500">
        {setting.hint}
      </span>
    </form>
  );
}

// The keys of the mail account and the AI services, the first password of
// new client logins, and a playground that tries each service once. A
// secret's stored value never reaches the page: only whether one is stored.
export default function IntegrationsPanel() {
  const action = useAction('integrations');
  const [values, setValues] = useState(() => Object.fromEntries(INTEGRATION_SETTINGS.map((s) => [s.key, ''])));
  const [stored, setStored] = useState({});
  const [play, setPlay] = useState(PLAYGROUND_DEFAULTS);
  const [result, setResult] = useLastResult();
  const { report } = action;
  // Keys whose field the user has typed in: a late read leaves them alone.
  const typed = useRef(new Set());

  // One key after another; a failure stops the reading and is shown.
  useEffect(() => {
    let closed = false;
    (async () => {
      for (const { key } of INTEGRATION_SETTINGS) {
        const answer = await settingsGet(key);
        if (closed) return;
        if (isSecretKey(key)) setStored((s) => ({ ...s, [key]: isStoredSecret(answer) }));
        else if (answer && !typed.current.has(key)) setValues((v) => ({ ...v, [key]: answer }));
      }
    })().catch((failure) => {
      if (!closed) report(failure);
    });
    return () => {
      closed = true;
    };
  }, [report]);

  const setValue = (key, text) => setValues((v) => ({ ...v, [key]: text }));
  const typeValue = (key, text) => {
    typed.current.add(key);
    setValue(key, text);
  };
  const setPlayField = (field) => (event) => setPlay((p) => ({ ...p, [field]: event.target.value }));

  const save = (key) =>
    action.run(async () => {
      await settingsSet(key, values[key]);
      if (isSecretKey(key)) {
        setValue(key, '');
        setStored((s) => ({ ...s, [key]: true }));
      }
    }, `Saved ${key}.`);

  const runTest = (call, toResult) => {
    setResult(null);
    action.run(async () => setResult(toResult(await call())));
  };
  const asText = (answer) => ({ kind: 'text', text: typeof answer === 'string' ? answer : JSON.stringify(answer) });
  const asImage = (bytes) => ({ kind: 'image', url: pngUrl(bytes) });

  return (
    <div className="flex flex-col gap-6">
      <section className="rounded-2xl border border-slate-200 bg-white p-6 shadow-sm">
        <h2 className="text-xl font-bold text-navy">Integrations · free APIs</h2>
        <p className="mt-1 text-sm text-slate-600">
          Store SMTP + AI keys locally (SQLite app_settings) and test each endpoint. Nothing is required for the core
          audit workflow.
        </p>
      </section>

      <ActionNotices action={action} />

      <Card title="Credentials">
        <div className="grid items-start gap-x-6 gap-y-4 md:grid-cols-2">
          {INTEGRATION_SETTINGS.map((setting) => (
            <SettingField
              key={setting.key}
              setting={setting}
              value={values[setting.key]}
              stored={Boolean(stored[setting.key])}
              busy={action.busy}
              onChange={(text) => typeValue(setting.key, text)}
              onSave={() => save(setting.key)}
            />
          ))}
        </div>
      </Card>

      <Card title="AI playground (test the endpoints)">
        <div className="grid gap-6 lg:grid-cols-3">
          <div className="flex flex-col gap-3">
            <h3 className="text-sm font-semibold text-slate-800">Groq — text parsing / validation</h3>
            <SelectField label="Groq model" value={play.groqModel} onChange={setPlayField('groqModel')}>
              {GROQ_MODELS.map((model) => (
                <option key={model} value={model}>
                  {model}
                </option>
              ))}
            </SelectField>
            <TextAreaField label="Groq prompt" rows={2} value={play.groqPrompt} onChange={setPlayField('groqPrompt')} />
            <button
              type="button"
              disabled={action.busy}
              onClick={() => runTest(() => aiGroqComplete(play.groqPrompt, play.groqModel), asText)}
              className={PRIMARY_BUTTON}
            >
              Run Groq
            </button>
          </div>
          <div className="flex flex-col gap-3">
            <h3 className="text-sm font-semibold text-slate-800">Hugging Face — lightweight NLP</h3>
            <TextField
              label="Hugging Face model id"
              placeholder="model id, e.g. gpt2"
              value={play.hfModel}
              onChange={setPlayField('hfModel')}
              spellCheck={false}
            />
            <TextAreaField label="Hugging Face prompt" rows={2} value={play.hfPrompt} onChange={setPlayField('hfPrompt')} />
            <button
              type="button"
              disabled={action.busy}
              onClick={() => runTest(() => aiHfInfer(play.hfPrompt, play.hfModel), asText)}
              className={PRIMARY_BUTTON}
            >
              Run Hugging Face
            </button>
          </div>
          <div className="flex flex-col gap-3">
            <h3 className="text-sm font-semibold text-slate-800">Stability AI — optional visualization</h3>
            <TextField label="Stability prompt" value={play.stabilityPrompt} onChange={setPlayField('stabilityPrompt')} />
            <button
              type="button"
              disabled={action.busy}
              onClick={() => runTest(() => aiStabilityText2image(play.stabilityPrompt), asImage)}
              className={PRIMARY_BUTTON}
            >
              Generate image
            </button>
          </div>
        </div>

        {result?.kind === 'text' && (
          <pre
            data-testid="playground-result"
            className="mt-5 max-h-72 overflow-auto rounded-lg border border-slate-200 bg-slate-50 p-3 text-sm whitespace-pre-wrap text-slate-800"
          >
            {result.text}
          </pre>
        )}
        {result?.kind === 'image' && (
          <img src={result.url} alt="Stability output" className="mt-5 max-h-96 rounded-lg border border-slate-200" />
        )}
      </Card>
    </div>
  );
}
